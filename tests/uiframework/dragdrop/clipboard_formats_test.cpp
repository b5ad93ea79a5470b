// The format table and the payloads: what one side writes into a drag's data or the clipboard, the other side reads
// back whole; blocks cut short and blocks of another process are refused without touching the payload.
#include <functional>
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "platform/win/message_target.h"
#include "uiframework/dragdrop/ccf_payloads.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/dragdrop/qk_clipboard_data.h"
#include "uiframework/dragdrop/ui_image_drop_target.h"

using namespace dragdrop;

namespace {

// Carries the output path from ItemDataOfAnotherProcessIsIgnored to its child run; where it is
// unset or empty, WritesItemData skips itself.
constexpr char kItemDataFileVariable[] = "KV_TEST_ITEMDATA_FILE";

// Handles no message. The tests want only a live handle from GetSafeHwnd, and a window whose life
// ends with its scope.
class CTestWindow : public win::CMessageTarget
{
protected:
    win::LRESULT WindowProc(const win::Message&) override { return 0; }
};

// Exactly 300 characters: 4 for "/tmp" plus 33 segments of 9 make 301, and left() drops the
// surplus one. The Cyrillic, the Japanese and the space keep the length cases from passing with
// plain ASCII handling alone.
QString LongPath()
{
    QString path = QStringLiteral("/tmp");
    while (path.size() < 300)
        path += QStringLiteral("/папка 日本");
    return path.left(300);
}

// Writes a payload, reads it into a fresh payload of the same kind and answers what came back.
struct CRoundTripCase
{
    const char* name;
    int index;
    // Called once per case; the payload it makes serves both the drag trip and the clipboard trip.
    std::function<std::unique_ptr<CCF_Object>()> make;
    // Downcasts without a check, so it must fit the class that make returns.
    std::function<QString(const CCF_Object&)> show;
    QString expected;
};

std::unique_ptr<CCF_Object> Text(const QString& text)
{
    return std::make_unique<CCF_Text>(text);
}

QString ShowText(const CCF_Object& payload)
{
    return static_cast<const CCF_Text&>(payload).GetText();
}

std::unique_ptr<CCF_Object> Files(const QStringList& files)
{
    auto drop = std::make_unique<CCF_HDROP>();
    for (const QString& file : files)
        drop->AddFile(file);
    return drop;
}

// The count goes in front of the names, so an empty drop shows "0:" and cannot be confused with a
// drop of one empty name, "1:".
QString ShowFiles(const CCF_Object& payload)
{
    const auto& drop = static_cast<const CCF_HDROP&>(payload);
    QStringList files;
    for (int i = 0; i < drop.GetCount(); ++i)
        files << drop.GetFile(i);
    return QString::number(drop.GetCount()) + u':' + files.join(u'|');
}

// Overrides only Write, so a number such as 2 can be put into the block while the reading stays
// with CCF_RightMenu itself.
std::unique_ptr<CCF_Object> RightMenu(quint32 value)
{
    // The flag travels as a 32-bit number; a value other than 1 must not set it.
    class CRaw : public CCF_RightMenu
    {
    public:
        explicit CRaw(quint32 value)
            : m_value(value)
        {
        }
        QByteArray Write() const override
        {
            QByteArray out(4, '\0');
            // Lowest byte first whatever the machine's own order: 2 becomes 02 00 00 00.
            for (int i = 0; i < 4; ++i)
                out[i] = char((m_value >> (8 * i)) & 0xFF);
            return out;
        }
        quint32 m_value;
    };
    return std::make_unique<CRaw>(value);
}

QString ShowRightMenu(const CCF_Object& payload)
{
    return static_cast<const CCF_RightMenu&>(payload).GetFlag() ? QStringLiteral("on") : QStringLiteral("off");
}

// Chooses the class by dynamic_cast, so the CRaw of RightMenu yields a plain CCF_RightMenu. A kind
// without a branch here gives nullptr, which the round-trip test would hand on to ReadObject; a
// new kind in the case table therefore needs its own branch.
std::unique_ptr<CCF_Object> Fresh(const CCF_Object& like)
{
    // The starting text differs from every expected one, so a read that answers true without
    // storing anything still fails the comparison.
    if (dynamic_cast<const CCF_Text*>(&like))
        return std::make_unique<CCF_Text>(QStringLiteral("unchanged"));
    if (dynamic_cast<const CCF_TextW*>(&like))
        return std::make_unique<CCF_TextW>();
    if (dynamic_cast<const CCF_HDROP*>(&like))
        return std::make_unique<CCF_HDROP>();
    if (dynamic_cast<const CCF_RightMenu*>(&like))
        return std::make_unique<CCF_RightMenu>();
    return nullptr;
}

std::vector<CRoundTripCase> RoundTripCases()
{
    const QString path = LongPath();
    // The 7 is written next to the text and shown as "#7", which proves that the value is read
    // back along with the characters.
    auto wide = [](const QString& text) {
        auto payload = std::make_unique<CCF_TextW>();
        payload->m_text = text;
        payload->m_value = 7;
        return payload;
    };
    auto showWide = [](const CCF_Object& payload) {
        const auto& text = static_cast<const CCF_TextW&>(payload);
        return text.m_text + u'#' + QString::number(text.m_value);
    };
    // The lambdas capture path and wide by value because they run after this function has
    // returned.
    return {
        {"cyrillic text", CF_INDEX_TEXT, [] { return Text(QStringLiteral("Радио Европа")); }, ShowText,
         QStringLiteral("Радио Европа")},
        {"japanese text", CF_INDEX_TEXT, [] { return Text(QStringLiteral("日本の放送局")); }, ShowText,
         QStringLiteral("日本の放送局")},
        // A station dragged as text keeps its braces and bars for the receiving station list.
        {"station text", CF_INDEX_TEXT,
         [] { return Text(QStringLiteral("{Jazz FM|http://jazz.example/live|Jazz|UK|}")); }, ShowText,
         QStringLiteral("{Jazz FM|http://jazz.example/live|Jazz|UK|}")},
        // Paths are not cut at the old 260-character limit.
        {"300-character file name", CF_INDEX_FILENAME, [path] { return Text(path); }, ShowText, path},
        {"300-character wide file name", CF_INDEX_FILENAMEW, [wide, path] { return wide(path); }, showWide,
         path + QStringLiteral("#7")},
        {"no files", CF_INDEX_HDROP, [] { return Files({}); }, ShowFiles, QStringLiteral("0:")},
        {"three files with a long one", CF_INDEX_HDROP,
         [path] {
             // In a URL a bare '#' starts a fragment, so the second name would lose its tail if it
             // were ever carried unescaped as an address.
             return Files({QStringLiteral("/a/one.mp3"), QStringLiteral("/b/два #2.ogg"), path});
         },
         ShowFiles, QStringLiteral("3:/a/one.mp3|/b/два #2.ogg|") + path},
        {"right menu 1", CF_INDEX_RIGHTMENU, [] { return RightMenu(1); }, ShowRightMenu, QStringLiteral("on")},
        {"right menu 2", CF_INDEX_RIGHTMENU, [] { return RightMenu(2); }, ShowRightMenu, QStringLiteral("off")},
    };
}

} // namespace

// One written payload makes two separate trips, through a QMimeData of the test's own and through
// the clipboard, each read into its own fresh payload.
TEST(ClipboardFormats, PayloadsRoundTripThroughDragDataAndClipboard)
{
    const CQKClipboardData& table = GetClipboardFormatTable();
    for (const CRoundTripCase& c : RoundTripCases()) {
        SCOPED_TRACE(c.name);
        const auto written = c.make();

        QMimeData drag;
        CacheClipboardObject(&drag, *written, c.index);
        ASSERT_TRUE(table.IsDataAvailable(&drag, c.index));
        auto read = Fresh(*written);
        ASSERT_TRUE(table.ReadObject(&drag, read.get(), c.index));
        EXPECT_EQ(c.show(*read), c.expected);

        // Several cases in a row use the same format index; without this an earlier case's data
        // could still be there to be pasted.
        table.EmptyClipboard();
        ASSERT_TRUE(table.SetClipboardObject(*written, c.index));
        auto pasted = Fresh(*written);
        ASSERT_TRUE(table.ReadObject(QGuiApplication::clipboard()->mimeData(), pasted.get(), c.index));
        EXPECT_EQ(c.show(*pasted), c.expected);
    }
}

// Both objects are set after a single EmptyClipboard, so the second call has to add to the data of
// the first. If it replaced that data, the text would be gone.
TEST(ClipboardFormats, OneCopyKeepsEveryFormatItAdds)
{
    const CQKClipboardData& table = GetClipboardFormatTable();
    table.EmptyClipboard();
    CCF_Text text(QStringLiteral("Радио"));
    CCF_RightMenu right;
    right.SetFlag(true);
    table.SetClipboardObject(text, CF_INDEX_TEXT);
    table.SetClipboardObject(right, CF_INDEX_RIGHTMENU);

    const QMimeData* held = QGuiApplication::clipboard()->mimeData();
    CCF_Text readText;
    CCF_RightMenu readRight;
    EXPECT_TRUE(table.ReadObject(held, &readText, CF_INDEX_TEXT));
    EXPECT_TRUE(table.ReadObject(held, &readRight, CF_INDEX_RIGHTMENU));
    EXPECT_EQ(readText.GetText(), QStringLiteral("Радио"));
    EXPECT_TRUE(readRight.GetFlag());
}

// A copy starts afresh: what another program (or an earlier copy) left on the clipboard does not ride along.
TEST(ClipboardFormats, ACopyCarriesNoStaleFormatsOfOthers)
{
    const CQKClipboardData& table = GetClipboardFormatTable();
    // Allocated on the heap and not deleted here because setMimeData gives it to the clipboard.
    auto* other = new QMimeData;
    other->setData(QStringLiteral("application/x-other-program"), "stale");
    other->setText(QStringLiteral("old text"));
    QGuiApplication::clipboard()->setMimeData(other);
    CCF_RightMenu right;
    right.SetFlag(true);
    // No EmptyClipboard comes before this call, so it has to drop the foreign data by itself.
    ASSERT_TRUE(table.SetClipboardObject(right, CF_INDEX_RIGHTMENU));
    const QMimeData* held = QGuiApplication::clipboard()->mimeData();
    EXPECT_FALSE(held->hasFormat(QStringLiteral("application/x-other-program")));
    EXPECT_FALSE(held->hasText());
    CCF_RightMenu read;
    EXPECT_TRUE(table.ReadObject(held, &read, CF_INDEX_RIGHTMENU));

    // Our own earlier copy is just as stale after EmptyClipboard.
    table.EmptyClipboard();
    ASSERT_TRUE(table.SetClipboardObject(CCF_Text(QStringLiteral("new")), CF_INDEX_TEXT));
    // Fetched anew because a change of the clipboard may invalidate the pointer obtained before
    // it.
    held = QGuiApplication::clipboard()->mimeData();
    EXPECT_FALSE(table.IsDataAvailable(held, CF_INDEX_RIGHTMENU));
    EXPECT_EQ(held->text(), QStringLiteral("new"));
}

// Both kinds arrive through setUrls, so the format alone cannot tell them apart. The kind of URL
// decides: a local file answers to CF_INDEX_HDROP only, an http address to CF_INDEX_URL only.
TEST(ClipboardFormats, FilesAndAddressesShareTheUriListByKind)
{
    const CQKClipboardData& table = GetClipboardFormatTable();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/music/a.mp3"))});
    QMimeData address;
    address.setUrls({QUrl(QStringLiteral("http://radio.example/stream.pls"))});

    EXPECT_TRUE(table.IsDataAvailable(&files, CF_INDEX_HDROP));
    EXPECT_FALSE(table.IsDataAvailable(&files, CF_INDEX_URL));
    EXPECT_TRUE(table.IsDataAvailable(&address, CF_INDEX_URL));
    EXPECT_FALSE(table.IsDataAvailable(&address, CF_INDEX_HDROP));

    CCF_WebSite site;
    ASSERT_TRUE(table.ReadObject(&address, &site, CF_INDEX_URL));
    EXPECT_EQ(site.GetText(), QStringLiteral("http://radio.example/stream.pls"));

    // Standard plain text counts as an own format even though no payload class wrote it here; an
    // unknown type does not.
    QMimeData plain;
    plain.setText(QStringLiteral("x"));
    EXPECT_TRUE(table.HasOwnFormat(&plain));
    QMimeData foreign;
    foreign.setData(QStringLiteral("application/x-other"), "x");
    EXPECT_FALSE(table.HasOwnFormat(&foreign));
}

// The payloads hold a set flag and a text beforehand, so a refused read that cleared them would be
// noticed. Null data is answered like an absent format.
TEST(ClipboardFormats, AbsentFormatAnswersFalseAndKeepsThePayload)
{
    QMimeData data;
    data.setText(QStringLiteral("only text"));
    CCF_RightMenu right;
    right.SetFlag(true);
    EXPECT_FALSE(GetClipboardFormatTable().ReadObject(&data, &right, CF_INDEX_RIGHTMENU));
    EXPECT_TRUE(right.GetFlag());
    CCF_Text text(QStringLiteral("kept"));
    EXPECT_FALSE(GetClipboardFormatTable().ReadObject(nullptr, &text, CF_INDEX_TEXT));
    EXPECT_EQ(text.GetText(), QStringLiteral("kept"));
}

TEST(ClipboardFormats, BlocksCutInsideACountOrTextAreRefused)
{
    CTestWindow window;
    CCF_ItemData items(window.GetSafeHwnd());
    // Only the addresses of these two matter; the block carries pointers, and the check below
    // compares the pointer, not the number behind it.
    int a = 0;
    int b = 0;
    items.AddValue(&a);
    items.AddValue(&b);
    const QByteArray whole = items.Write();
    {
        // The uncut block must read correctly first, otherwise the refusals below would prove
        // nothing about the cuts.
        CCF_ItemData read;
        ASSERT_TRUE(read.Read(whole));
        ASSERT_EQ(read.GetCount(), 2);
        EXPECT_EQ(read.GetValues()[1], &b);
    }
    // Cut inside the count, then inside the second address (the count promises more than the block holds).
    for (const qsizetype size : {qsizetype(22), whole.size() - 3}) {
        SCOPED_TRACE(size);
        // A fresh object for each cut, so a count of 0 shows that no value from the readable part
        // was kept.
        CCF_ItemData read;
        EXPECT_FALSE(read.Read(whole.left(size)));
        EXPECT_EQ(read.GetCount(), 0);
    }

    CCF_TextW wide;
    // At two bytes each the seven characters take 14 bytes, so a cut after 8 leaves at most four
    // of them.
    wide.m_text = QStringLiteral("Станция");
    const QByteArray wideBlock = wide.Write();
    // Shared by both refused reads: the text may be replaced only once the value behind it has
    // been read as well, or the second cut would overwrite "kept".
    CCF_TextW wideRead;
    wideRead.m_text = QStringLiteral("kept");
    EXPECT_FALSE(wideRead.Read(wideBlock.left(8)));                    // inside the characters: no end mark
    EXPECT_FALSE(wideRead.Read(wideBlock.left(wideBlock.size() - 2))); // inside the value
    EXPECT_EQ(wideRead.m_text, QStringLiteral("kept"));

    CCF_Text text(QStringLiteral("kept"));
    EXPECT_FALSE(text.Read(QByteArray("no end mark")));
    EXPECT_EQ(text.GetText(), QStringLiteral("kept"));
    CCF_RightMenu right;
    // The explicit length keeps the zero byte, at which a plain literal would end. The flag needs
    // four bytes, so two are refused although the first one is 1.
    EXPECT_FALSE(right.Read(QByteArray("\x01\x00", 2)));
}

// The block comes from this very process, so it is the ended window, not a foreign origin, that
// gets it refused. The block is declared outside the inner scope to outlive that window.
TEST(ClipboardFormats, ItemDataOfAClosedWindowIsRefused)
{
    QByteArray block;
    {
        CTestWindow window;
        CCF_ItemData items(window.GetSafeHwnd());
        items.AddValue(&block);
        block = items.Write();
    }
    CCF_ItemData read;
    EXPECT_FALSE(read.Read(block));
}

// Addresses written by another run of this program point nowhere here: a second run of the test binary writes a
// block for a window of its own, and this run must refuse it even though the numbers could look valid.
TEST(ClipboardFormats, ItemDataOfAnotherProcessIsIgnored)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("itemdata.bin"));
    QProcess child;
    // Starts from a copy of the whole environment, so the child keeps the settings this run needs
    // and gains just one variable.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kItemDataFileVariable), file);
    child.setProcessEnvironment(env);
    // The filter limits the child to the writing test. Without it the child would run this test
    // too and start a further child, and so on.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ClipboardChild.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    // A skipped test also ends with exit code 0, so this alone does not show that a block was
    // written; opening the file below does.
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();

    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QMimeData data;
    data.setData(GetClipboardFormatTable().GetFormat(CF_INDEX_ITEMDATA), in.readAll());
    // The format is present and found, so the refusal below must come from the content of the
    // block.
    ASSERT_TRUE(GetClipboardFormatTable().IsDataAvailable(&data, CF_INDEX_ITEMDATA));

    // A window of this process under the same number must not make the block valid either.
    CTestWindow window;
    CCF_ItemData read(window.GetSafeHwnd());
    EXPECT_FALSE(GetClipboardFormatTable().ReadObject(&data, &read, CF_INDEX_ITEMDATA));
    EXPECT_EQ(read.GetCount(), 0);
}

// The child's half of the test above. An ordinary run has no file name in the environment and
// skips it.
TEST(ClipboardChild, WritesItemData)
{
    const QString file = qEnvironmentVariable(kItemDataFileVariable);
    if (file.isEmpty())
        GTEST_SKIP();
    // Static, so the window is not closed at the end of this test but lasts until the child
    // process winds down.
    static CTestWindow window;
    static int value = 0;
    CCF_ItemData items(window.GetSafeHwnd());
    items.AddValue(&value);
    // Closed by its destructor when the test returns, which flushes the block before the process
    // ends and the parent reads it.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(items.Write());
}

namespace {

// Builds a header of two 32-bit numbers followed by zeroed records. count is only what the header
// claims and records is what is really there, so the two can disagree: (1, 1000, 1) promises a
// thousand records and holds one.
QByteArray ImageBlock(qint32 kind, qint32 count, int records)
{
    QByteArray block;
    for (const qint32 value : {kind, count}) {
        // Shifting as unsigned keeps the bit pattern of negative numbers: -5 is written as FB FF
        // FF FF.
        for (int i = 0; i < 4; ++i)
            block.append(char((quint32(value) >> (8 * i)) & 0xFF));
    }
    block.append(QByteArray(records * kDragImageRecordWords * 4, '\0'));
    return block;
}

} // namespace

// The drag-image block comes from another program: its kind and count are checked against the block itself.
TEST(DragImageFormat, KindAndCountAreBoundedByTheBlock)
{
    struct Case
    {
        const char* name;
        QByteArray block;
        bool accepted;
    };
    // The accepted cases sit on the limits: kinds 0 and 3, and a count of 0 with nothing behind
    // the header. left(6) keeps the whole kind but only half of the count.
    const Case cases[] = {
        {"two records", ImageBlock(3, 2, 2), true},
        {"no records", ImageBlock(0, 0, 0), true},
        {"kind above 3", ImageBlock(4, 1, 1), false},
        {"negative kind", ImageBlock(-1, 1, 1), false},
        {"count beyond the block", ImageBlock(1, 1000, 1), false},
        {"negative count", ImageBlock(1, -5, 1), false},
        {"cut inside the header", ImageBlock(1, 1, 1).left(6), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Places for the results only; the test compares the answer and not the numbers.
        int kind = -9;
        int count = -9;
        EXPECT_EQ(CUI_ImageDropTarget::ReadImageBlock(c.block, &kind, &count), c.accepted);
    }

    // With the image switch on, a drag carrying a refused block cannot enter.
    QWidget window;
    CUI_ImageDropTarget target;
    target.m_imageSwitch = true;
    ASSERT_TRUE(target.Register(&window));
    QMimeData data;
    // One record is promised and one is there, so the kind of 7 is what makes this block
    // unacceptable.
    data.setData(QString::fromLatin1(kPrivateMimePrefix) + kDragImageFormatName, ImageBlock(7, 1, 1));
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Accepted beforehand, so the final check passes only if the target turns the drag down
    // itself.
    enter.setAccepted(true);
    // sendEvent delivers at once, so the decision is made when it returns and the event can live
    // on the stack.
    QApplication::sendEvent(&window, &enter);
    EXPECT_FALSE(enter.isAccepted());
}
