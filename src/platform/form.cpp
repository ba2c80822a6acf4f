#include "platform/form.h"

#include "platform/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>

#include <utility>

namespace {
QList<Form *> &loadedForms()
{
    static QList<Form *> forms;
    return forms;
}

int keepDepth = 0;
QList<QPointer<Form>> &keptForms()
{
    static QList<QPointer<Form>> forms;
    return forms;
}
} // namespace

Form::KeepUnloaded::KeepUnloaded()
{
    ++keepDepth;
}

Form::KeepUnloaded::~KeepUnloaded()
{
    if (--keepDepth > 0)
        return;
    // Destroyed once control is back in the loop of the handler that
    // opened the outermost box, after that handler has returned.
    const QList<QPointer<Form>> kept = std::exchange(keptForms(), {});
    for (const QPointer<Form> &form : kept)
        if (form)
            form->deleteLater();
}

Form::Form(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
}

Form::~Form()
{
    loadedForms().removeAll(this);
}

QList<Form *> Form::Forms()
{
    return loadedForms();
}

void Form::Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    loadedForms().append(this);
    Form_Load();
}

void Form::Show(int mode, QWidget *owner)
{
    Load();
    if (!IsLoaded())
        return; // the load itself closed the window
    if (mode != vbModal) {
        show();
        return;
    }
    if (owner) {
        setParent(owner, windowFlags() | Qt::Dialog);
        move(owner->geometry().center() - rect().center());
    }
    setWindowModality(Qt::ApplicationModal);
    QPointer<Form> self(this);
    QEventLoop loop;
    connect(this, &Form::Unloaded, &loop, &QEventLoop::quit);
    show();
    while (self && self->IsLoaded())
        loop.exec(QEventLoop::DialogExec);
}

void Form::Unload()
{
    if (!m_loaded || m_unloading)
        return;
    m_unloading = true;
    int16_t cancel = 0;
    Form_Unload(cancel);
    hide();
    loadedForms().removeAll(this);
    m_loaded = false;
    if (keepDepth > 0)
        keptForms().append(this);
    else
        deleteLater();
    Q_EMIT Unloaded();
    // The program ends when its last window has been unloaded.
    if (loadedForms().isEmpty())
        QCoreApplication::quit();
}

void Form::closeEvent(QCloseEvent *event)
{
    if (IsLoaded()) {
        event->ignore(); // Unload hides and destroys the window itself
        Unload();
    } else {
        event->accept();
    }
}

void Form::SetClientSizeTwips(int width, int height)
{
    setFixedSize(Twips(width), Twips(height));
}
