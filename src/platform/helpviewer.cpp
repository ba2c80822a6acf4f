/*
 * A help window that reads its pages from a Qt help collection. The constructor checks the file,
 * opens it read-only through a help engine and picks a start page, throwing HelpError when any of
 * these fails. It then builds a splitter with the contents and search tabs on the left and the
 * page browser on the right. Links picked in either tab are routed to the browser. The full-text
 * index is started the first time the search tab is shown. ShowContents and ShowSearch switch tabs
 * and bring the window to the front.
 */
#include "platform/helpviewer.h"

#include "platform/winhelp.h"

#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QHBoxLayout>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
// Pages, pictures and style sheets come out of the help collection.
class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser(QHelpEngine *engine, QWidget *parent) : QTextBrowser(parent), m_engine(engine) {}

    // Pages and their pictures and style sheets use qthelp URLs and are read from the collection;
    // any other scheme falls back to the browser's own loading.
    QVariant loadResource(int type, const QUrl &name) override
    {
        if (name.scheme() == QLatin1String("qthelp"))
            return m_engine->fileData(name);
        return QTextBrowser::loadResource(type, name);
    }

private:
    QHelpEngine *m_engine;
};

std::string text(const QString &s)
{
    return s.toStdString();
}
} // namespace

HelpViewer::HelpViewer(const QString &collectionFile, QWidget *owner)
    : QWidget(owner, Qt::Window), m_collectionFile(collectionFile)
{
    // A path that is not a regular file fails here with its own message, before any engine is
    // made.
    if (!QFileInfo(collectionFile).isFile())
        throw HelpError(text(QStringLiteral("Cannot find the help file %1.").arg(collectionFile)));
    m_engine = new QHelpEngine(collectionFile, this);
    m_engine->setReadOnly(true);
    if (!m_engine->setupData())
        throw HelpError(
            text(QStringLiteral("Cannot open the help file %1: %2").arg(collectionFile, m_engine->error())));
    // Only the first registered documentation is looked at. Its index.html is taken (the last one
    // in the list if several match), or else its first html file: with a.html and b.html only,
    // a.html.
    const QStringList docs = m_engine->registeredDocumentations();
    if (!docs.isEmpty()) {
        const QList<QUrl> pages = m_engine->files(docs.first(), QString(), QStringLiteral("html"));
        for (const QUrl &page : pages)
            if (page.fileName() == QLatin1String("index.html"))
                m_startPage = page;
        if (m_startPage.isEmpty() && !pages.isEmpty())
            m_startPage = pages.first();
    }
    // Callers never get a viewer without a page to show.
    if (m_startPage.isEmpty())
        throw HelpError(text(QStringLiteral("The help file %1 holds no help pages.").arg(collectionFile)));

    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Velmtool Help"));
    // Closing the window destroys the viewer and the engine it owns.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(860, 600);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("HelpTabs"));
    QHelpContentWidget *contents = m_engine->contentWidget();
    contents->setObjectName(QStringLiteral("HelpContents"));
    m_tabs->addTab(contents, QStringLiteral("Contents"));

    QHelpSearchEngine *search = m_engine->searchEngine();
    m_searchPage = new QWidget;
    m_searchPage->setObjectName(QStringLiteral("HelpSearch"));
    auto *searchLayout = new QVBoxLayout(m_searchPage);
    searchLayout->setContentsMargins(4, 4, 4, 4);
    searchLayout->addWidget(search->queryWidget());
    searchLayout->addWidget(search->resultWidget(), 1);
    m_tabs->addTab(m_searchPage, QStringLiteral("Search"));

    // Made without a parent; it gets one once the splitter is placed in this window's layout.
    m_browser = new HelpBrowser(m_engine, nullptr);
    m_browser->setObjectName(QStringLiteral("HelpPage"));

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 3);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    connect(contents, &QHelpContentWidget::linkActivated, m_browser,
            [this](const QUrl &url) { m_browser->setSource(url); });
    // The contents model may be built after the first page is set, so the tree is expanded and the
    // shown page selected only then. A page not in the tree leaves the selection as it is.
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this, [this, contents] {
        contents->expandAll();
        const QModelIndex current = contents->indexOf(m_browser->source());
        if (current.isValid())
            contents->setCurrentIndex(current);
    });
    // The signal carries no text, so the typed input is read back and searched for.
    connect(search->queryWidget(), &QHelpSearchQueryWidget::search, this,
            [search] { search->search(search->queryWidget()->searchInput()); });
    connect(search->resultWidget(), &QHelpSearchResultWidget::requestShowLink, m_browser,
            [this](const QUrl &url) { m_browser->setSource(url); });
    // Picking the search tab by hand starts indexing, as ShowSearch does.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_tabs->widget(index) == m_searchPage)
            startIndexing();
    });

    m_browser->setSource(m_startPage);
}

HelpViewer::~HelpViewer() = default;

QHelpSearchQueryWidget *HelpViewer::Query() const
{
    return m_engine->searchEngine()->queryWidget();
}

void HelpViewer::ShowContents()
{
    // Returns to the start page even after the user has browsed elsewhere.
    m_tabs->setCurrentIndex(m_tabs->indexOf(m_engine->contentWidget()));
    m_browser->setSource(m_startPage);
    raiseWindow();
}

void HelpViewer::ShowSearch(const QString &keyword)
{
    m_tabs->setCurrentWidget(m_searchPage);
    startIndexing();
    QHelpSearchQueryWidget *query = Query();
    query->setSearchInput(keyword);
    // An empty keyword only clears the input; no search runs.
    if (!keyword.isEmpty())
        m_engine->searchEngine()->search(keyword);
    raiseWindow();
    query->setFocus();
}

void HelpViewer::startIndexing()
{
    // The full-text index is built once, the first time the search is shown.
    if (m_indexing)
        return;
    m_indexing = true;
    m_engine->searchEngine()->scheduleIndexDocumentation();
}

void HelpViewer::raiseWindow()
{
    // Shown first so that a hidden window appears, then raised and activated, so focus can go to
    // the query afterwards.
    show();
    raise();
    activateWindow();
}
