// The driver library as the program itself finds it. This suite is linked
// like velmtool (no driver library, no path to the simulated one), so only the
// ordinary library search can give it one. CTest runs it once per case:
// missingLibrary with no driver library on the search path, simulatedLibrary
// with the simulated library's folder first on LD_LIBRARY_PATH, and
// velmtoolHasNoLibraryPath on the built program itself.
#include "session/session.h"
#include "shell/frmmain.h"
#include "shell/module1.h"
#include "testsupport.h"
#include "testwindows/ai_form.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

#include <cstring>
#include <elf.h>
#include <memory>

namespace {
const QString kAddress = QStringLiteral("111.111.111.111");

// The tags of a 64-bit ELF file's dynamic section, in file order.
QList<Elf64_Sxword> DynamicTags(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray image = file.readAll();
    const auto *header = reinterpret_cast<const Elf64_Ehdr *>(image.constData());
    if (size_t(image.size()) < sizeof *header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0
        || header->e_ident[EI_CLASS] != ELFCLASS64)
        return {};
    QList<Elf64_Sxword> tags;
    for (int i = 0; i < header->e_phnum; ++i) {
        const size_t at = header->e_phoff + size_t(i) * header->e_phentsize;
        if (at + sizeof(Elf64_Phdr) > size_t(image.size()))
            return {};
        const auto *segment = reinterpret_cast<const Elf64_Phdr *>(image.constData() + at);
        if (segment->p_type != PT_DYNAMIC || segment->p_offset + segment->p_filesz > size_t(image.size()))
            continue;
        const auto *entry = reinterpret_cast<const Elf64_Dyn *>(image.constData() + segment->p_offset);
        for (size_t n = segment->p_filesz / sizeof(Elf64_Dyn); n > 0 && entry->d_tag != DT_NULL; --n, ++entry)
            tags << entry->d_tag;
    }
    return tags;
}
} // namespace

class TestDriverSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFixture> m_program;

private Q_SLOTS:
    void init()
    {
        m_program = std::make_unique<ProgramFixture>();
        MainForm->IPAddress->setText(kAddress);
    }
    void cleanup()
    {
        m_program.reset();
    }

    // One box naming the library at each press, no window, no session; each
    // press looks for the library again.
    void missingLibrary()
    {
        for (int press = 1; press <= 2; ++press) {
            PressPerform(MainForm->PerformAITest);
            QCOMPARE(m_program->boxes.Calls().size(), press);
            const MsgBoxCall &box = m_program->boxes.Calls().last();
            QCOMPARE(box.title, QStringLiteral("Driver Error!!!"));
            QVERIFY2(box.text.contains(QLatin1String("libndqx_w3v.so")), qPrintable(box.text));
            QCOMPARE(SessionHandle, 0);
            QCOMPARE(int(SessionUseCount), 0);
            QCOMPARE(TestWindowsLoaded(), 0);
            QCOMPARE(AIWindowOpen, vbFalse);
            QCOMPARE(VisibleWindows(), QList<QWidget *>{MainForm});
        }
    }

    // The simulated unit answers: the window opens and names it.
    void simulatedLibrary()
    {
        PressPerform(MainForm->PerformAITest);
        QVERIFY2(m_program->boxes.Calls().isEmpty(), qPrintable(m_program->boxes.Texts().join(QLatin1Char('|'))));
        auto *w = qobject_cast<AI_Form *>(AIWindow.data());
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->Unit_Name->text(), QStringLiteral("VELM-QM7 Multifunction VELM Unit at ") + kAddress);
        QVERIFY(SessionHandle > 0);
        QCOMPARE(int(SessionUseCount), 1);
    }

    // The program itself names no folder to look for libraries in, so a plain
    // velmtool can only find the driver library by the ordinary search.
    void velmtoolHasNoLibraryPath()
    {
        const QList<Elf64_Sxword> tags = DynamicTags(QStringLiteral(VELMTOOL_FILE));
        QVERIFY2(tags.contains(DT_NEEDED), "velmtool has no readable dynamic section");
        QVERIFY2(!tags.contains(DT_RPATH), "velmtool names an RPATH");
        QVERIFY2(!tags.contains(DT_RUNPATH), "velmtool names a RUNPATH");
    }
};

QTEST_MAIN(TestDriverSearch)
#include "tst_driversearch.moc"
