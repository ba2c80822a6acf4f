#pragma once
#include <QList>
#include <QWidget>
#include <cstdint>

// Show modes of a window.
enum FormShowMode { vbModeless = 0, vbModal = 1 };

// Base of every window of the program, with the load/unload life cycle the
// windows are written against: Load runs Form_Load once, Unload runs
// Form_Unload, hides the window and destroys it once control returns to the
// event loop, and the list of loaded windows is kept in load order.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    void Load();
    // Loads when needed, then shows. A modal show returns when the window is unloaded.
    void Show(int mode = vbModeless, QWidget *owner = nullptr);
    // Does nothing for a window that is not loaded or is already closing.
    void Unload();

    bool IsLoaded() const { return m_loaded && !m_unloading; }

    // Loaded windows, in load order (the main window first).
    static QList<Form *> Forms();

    // While a message box waits, its event loop runs timers of other
    // windows, which may unload the window whose handler opened the box. An
    // unloaded window is destroyed only once the last box has closed, so that
    // handler never goes on with a destroyed window. Message boxes hold this.
    class KeepUnloaded {
    public:
        KeepUnloaded();
        ~KeepUnloaded();
        KeepUnloaded(const KeepUnloaded &) = delete;
        KeepUnloaded &operator=(const KeepUnloaded &) = delete;
    };

Q_SIGNALS:
    void Unloaded();

protected:
    virtual void Form_Load() {}
    virtual void Form_Unload(int16_t &Cancel) { (void)Cancel; }
    void closeEvent(QCloseEvent *event) override;

    // Fixed-size client area given in twips.
    void SetClientSizeTwips(int width, int height);

private:
    bool m_loaded = false;
    bool m_unloading = false;
};
