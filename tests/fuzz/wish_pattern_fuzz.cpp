// Wish patterns are typed by a person (a line edit takes 32,767 characters) or imported with a wish list; every
// stream title is then matched against them.
#include "recording/wish_matcher.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Nestings as deep as a line edit lets a person type: they once ran the translator out of stack.
void MakeSeeds(std::vector<std::string>& seeds)
{
    seeds.push_back(std::string(12000, '(') + "a" + std::string(12000, ')') + "\nartist a");
    seeds.push_back(std::string(32766, '!') + "a\nb");
    seeds.push_back(std::string(16000, '{') + "\nx");
    seeds.push_back(std::string(200, '(') + "\\d" + std::string(200, ')') + "\ntrack 7");
}
KV_FUZZ_SEEDS(MakeSeeds);

} // namespace

// The first line is the pattern, the rest the title it is matched against.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = QString::fromUtf8(kvfuzz::Bytes(data, size));
    const qsizetype newline = input.indexOf(u'\n');
    const QString pattern = newline < 0 ? input : input.left(newline);
    const QString title = newline < 0 ? QString() : input.mid(newline + 1);
    QString reason;
    TranslateWishRegExp(pattern, &reason);
    CWishMatcher matcher;
    matcher.SetInvalidPatternHandler([](const QString&, const QString&) {});
    for (const QChar mode : {u'X', u'C', u'H', u'Y'}) {
        CRecordingWish wish;
        wish.m_artist = QStringLiteral("<") + mode + u'>' + pattern;
        wish.m_songTitle = pattern;
        matcher.Matches(wish, title, title, false);
    }
    return 0;
}
