#pragma once
#include <QString>
#include <QUrl>
#include <QWidget>

class QHelpEngine;
class QHelpSearchQueryWidget;
class QTabWidget;
class QTextBrowser;

// Our help window over a Qt help collection: the contents tree and the
// search on the left, the page on the right.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    // Throws HelpError when the collection cannot be opened or holds no help.
    explicit HelpViewer(const QString &collectionFile, QWidget *owner = nullptr);
    ~HelpViewer() override;

    QString CollectionFile() const { return m_collectionFile; }

    // Brings the window up at the contents and the first page.
    void ShowContents();
    // Brings the window up at the search, with keyword typed in (and searched
    // for when there is one).
    void ShowSearch(const QString &keyword);

    QTabWidget *Tabs() const { return m_tabs; }
    QTextBrowser *Browser() const { return m_browser; }
    QHelpSearchQueryWidget *Query() const;
    QHelpEngine *Engine() const { return m_engine; }

private:
    void raiseWindow();
    void startIndexing();

    QString m_collectionFile;
    QHelpEngine *m_engine = nullptr;
    QTabWidget *m_tabs = nullptr;
    QTextBrowser *m_browser = nullptr;
    QWidget *m_searchPage = nullptr;
    QUrl m_startPage;
    bool m_indexing = false;
};
