/*
 * Checks the settings records by sending them through XML: a test fills a record, stores it under
 * an element name in one store, and reads it back from a second store that opens the saved file,
 * so what is compared has really been text. Other checks skip the file and feed single field texts
 * to a record with SetFieldByName, then look at the members or at GetFieldText. The fixture holds
 * the temporary folder, the path and both stores.
 */
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "core/records/album_cover.h"
#include "core/records/auto_scroll.h"
#include "core/records/bass_compressor.h"
#include "core/records/encoders.h"
#include "core/records/hot_key.h"
#include "core/records/networks.h"
#include "core/records/peak_meter_settings.h"
#include "core/records/shutdown_timer.h"
#include "core/records/xml_log_font.h"
#include "core/xml/xml_settings.h"
#include "tests/core/xml_test_files.h"

namespace {

// A settings file in a temporary folder, written and then read back by a second store.
class CoreRecordsTest : public testing::Test
{
protected:
    // No file exists at this path yet, and Open must succeed all the same.
    void SetUp() override
    {
        m_path = m_dir.filePath(u"app_settings.xml"_qs);
        ASSERT_TRUE(m_writer.Open(m_path));
    }

    // Call it after the last SetObject, because it saves the writer's document as it is at that
    // moment. Its checks are EXPECT, since ASSERT needs a function returning void; callers assert
    // on the read itself.
    CXmlSettings& Reread()
    {
        EXPECT_EQ(m_writer.GetManager().Save(m_path), S_OK);
        EXPECT_TRUE(m_reader.Open(m_path));
        return m_reader;
    }

    // Declared before the stores and so destroyed after them: the folder is removed once both are
    // gone.
    QTemporaryDir m_dir;
    QString m_path;
    CXmlSettings m_writer;
    CXmlSettings m_reader;
};

TEST_F(CoreRecordsTest, SleepTimerKeepsItsFadeThroughTheNestedElement)
{
    CShutdownTimer timer;
    timer.m_durationMins = 90;
    timer.m_action = 3;
    timer.m_fade.m_fadeSeconds = 20;
    timer.m_fade.m_fadeVolume = 15;
    m_writer.SetObject(u"ShutdownTimer"_qs, timer);

    // The root's first child is the timer's own element; the fade is stored as a child element of
    // that.
    const QDomElement element = m_writer.GetManager().GetDocumentElement().firstChildElement();
    // The default "absent" tells an attribute that exists but is empty from one that is missing.
    EXPECT_EQ(element.attribute(u"FadeSeconds"_qs, u"absent"_qs), QString()); // an empty placeholder
    EXPECT_EQ(element.firstChildElement().tagName(), u"FadeVolume"_qs);

    CShutdownTimer read;
    ASSERT_TRUE(Reread().GetObject(u"ShutdownTimer"_qs, read));
    EXPECT_EQ(read.m_durationMins, 90);
    EXPECT_EQ(read.m_action, 3);
    EXPECT_EQ(read.m_fade.m_fadeSeconds, 20);
    EXPECT_EQ(read.m_fade.m_fadeVolume, 15);
    // 90 minutes * 60 = 5400 seconds.
    EXPECT_EQ(read.GetDurationSeconds(), 5400);

    // Handed a list of fades, the timer takes the first one's values.
    CXmlObjectList fades;
    fades.push_back(std::make_unique<CFadeVolume>());
    // Only the volume is set on this fade; its seconds stay at their default.
    fades.back()->SetFieldByName(u"FadeVolume"_qs, u"42"_qs, QString());
    read.SetChildList(fades, u"FadeVolume"_qs);
    EXPECT_EQ(read.m_fade.m_fadeVolume, 42);
    // The seconds fall from 20 to 0, so the timer takes over the whole fade and not just the field
    // that was set above.
    EXPECT_EQ(read.m_fade.m_fadeSeconds, 0);
}

TEST_F(CoreRecordsTest, AlbumCoverPresetsRoundTripAsAList)
{
    CAlbumCovers covers;
    // The three presets are called through member pointers, and the order here is the order
    // expected after reading.
    for (void (CAlbumCover::*preset)() : {&CAlbumCover::SetSmall, &CAlbumCover::SetMedium, &CAlbumCover::SetLarge}) {
        covers.push_back(std::make_unique<CAlbumCover>());
        ((*covers.back()).*preset)();
    }
    m_writer.SetObjectList(u"AlbumCovers"_qs, covers);

    CAlbumCovers read;
    ASSERT_TRUE(Reread().GetObjectList(u"AlbumCovers"_qs, read));
    // The loop below indexes three entries, so a shorter list has to end the test here.
    ASSERT_EQ(read.size(), 3u);
    // Medium and large have the same 160 pixels, so only the type and the name tell them apart.
    const struct
    {
        std::int32_t type;
        const char16_t* name;
        std::int32_t size;
    } expected[] = {
        {kAlbumCoverSmall, u"Small", 96}, {kAlbumCoverMedium, u"Medium", 160}, {kAlbumCoverLarge, u"Large", 160}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read[i]->m_sizeType, expected[i].type);
        EXPECT_EQ(read[i]->m_sizeName, QString::fromUtf16(expected[i].name));
        EXPECT_EQ(read[i]->m_width, expected[i].size);
        EXPECT_EQ(read[i]->m_height, expected[i].size);
    }
}

TEST_F(CoreRecordsTest, HotKeyKeepsItsStoredFieldsOnly)
{
    CHotKey key;
    key.m_key = 0x4E;
    key.m_modifier = 6;
    key.m_cmd = u"NextStream"_qs;
    key.m_id = 32801;
    key.m_enabled = 0;
    key.m_description = u"Next stream"_qs;
    m_writer.SetObject(u"HotKey0"_qs, key);

    CHotKey read;
    ASSERT_TRUE(Reread().GetObject(u"HotKey0"_qs, read));
    EXPECT_EQ(read.m_key, 0x4Eu);
    EXPECT_EQ(read.m_modifier, 6u);
    EXPECT_EQ(read.m_cmd, u"NextStream"_qs);
    EXPECT_EQ(read.m_id, 32801u);
    EXPECT_EQ(read.m_enabled, 0u);
    // The description was filled in before storing, yet it comes back empty: it is not among the
    // stored fields.
    EXPECT_TRUE(read.m_description.isEmpty());

    CHotKeys keys;
    keys.push_back(std::make_unique<CHotKey>(read));
    EXPECT_EQ(keys.GetCount(), 1);
    EXPECT_EQ(keys.front()->m_cmd, u"NextStream"_qs); // a copy takes every value
    keys.RemoveAll();
    EXPECT_EQ(keys.GetCount(), 0);
}

TEST_F(CoreRecordsTest, CompressorValuesAreCLocaleTextAndReadBackExactly)
{
    CBassCompressorLow low;
    // Angle brackets, the ampersand and quotes have a meaning in XML, so the name comes back
    // unchanged only if they are escaped on writing.
    low.m_name = u"Quiet <night> & \"day\""_qs;
    // Numbers are written with a point and six decimals: 2.2 gives "2.200000".
    EXPECT_EQ(low.GetFieldText(1), u"2.200000"_qs);
    EXPECT_EQ(low.GetFieldText(3), u"-16.000000"_qs);
    m_writer.SetObject(u"Compressor1"_qs, low);

    CBassCompressor read;
    ASSERT_TRUE(Reread().GetObject(u"Compressor1"_qs, read));
    // Comparing floats for equality works here because the preset values have at most one decimal,
    // so the six-decimal text parses to the same float again.
    EXPECT_EQ(read.GetParameters(), low.GetParameters());
    EXPECT_EQ(read.m_name, low.m_name);
    EXPECT_EQ(read.m_presetId, 0u); // not stored

    const struct
    {
        // The preset is copied into a plain CBassCompressor, so its parameters and id have to
        // survive in that type's own state.
        CBassCompressor preset;
        std::array<float, 6> parameters;
        std::uint32_t id;
    } presets[] = {
        {CBassCompressorLow(), {2, 2.2f, 800, -16, 4, 4}, kCompressorLow},
        {CBassCompressorMedium(), {5, 1.6f, 600, -20, 6, 3}, kCompressorMedium},
        {CBassCompressorHigh(), {10, 1.2f, 400, -20, 10, 2}, kCompressorHigh},
    };
    for (const auto& p : presets) {
        EXPECT_EQ(p.preset.GetParameters(), p.parameters);
        EXPECT_EQ(p.preset.m_presetId, p.id);
    }
}

TEST_F(CoreRecordsTest, PeakMeterColoursAreColorRefNumbers)
{
    CPeakMeterSettings meter;
    // Stored as a decimal number with red in the lowest byte: 155 + 205 * 256 + 255 * 65536 =
    // 16764315.
    EXPECT_EQ(meter.GetFieldText(0), u"16764315"_qs);
    EXPECT_EQ(meter.GetFieldText(1), u"3694581"_qs);
    EXPECT_EQ(meter.GetColorNormal(), QColor(155, 205, 255));
    EXPECT_EQ(meter.GetColorRecording(), QColor(245, 95, 56));
    EXPECT_TRUE(meter.GetColorBack().isValid());
    // Red 1 lands in the lowest byte and blue 3 in the third, which gives 0x030201.
    meter.SetColorBack(QColor(1, 2, 3));
    EXPECT_EQ(meter.m_colorBack, 0x030201u);
    meter.m_bars = 24;
    meter.m_visible = false;
    m_writer.SetObject(u"PeakMeter"_qs, meter);

    CPeakMeterSettings read;
    ASSERT_TRUE(Reread().GetObject(u"PeakMeter"_qs, read));
    EXPECT_EQ(read.GetColorBack(), QColor(1, 2, 3));
    EXPECT_EQ(read.m_bars, 24u);
    EXPECT_FALSE(read.m_visible);

    // Odd stored texts: colours stop at the first non-digit, only exactly "true" is visible.
    read.SetFieldByName(u"ColorNormal"_qs, u"255xyz"_qs, QString());
    // The digits before "xyz" give 255, which fills just the red byte.
    EXPECT_EQ(read.GetColorNormal(), QColor(255, 0, 0));
    read.SetFieldByName(u"Visible"_qs, u"TRUE"_qs, QString());
    EXPECT_FALSE(read.m_visible);
    read.SetFieldByName(u"Visible"_qs, u"true"_qs, QString());
    EXPECT_TRUE(read.m_visible);

    // The automatic colour has no RGB value, so it becomes an invalid QColor, and an invalid
    // QColor turns back into it.
    EXPECT_FALSE(ColorRefToQColor(kAutomaticColor).isValid());
    EXPECT_EQ(QColorToColorRef(QColor()), kAutomaticColor);
}

TEST_F(CoreRecordsTest, LogFontKeepsItsFieldsAndCutsALongFaceName)
{
    CXmlLogFont font;
    // A negative height makes sure the sign survives the text form.
    font.m_lf.lfHeight = -13;
    font.m_lf.lfWeight = 700;
    font.m_lf.lfItalic = 255;
    font.m_lf.lfCharSet = 204;
    font.m_lf.lfFaceName = u"DejaVu Sans"_qs;
    m_writer.SetObject(u"ListFont"_qs, font);

    CXmlLogFont read;
    ASSERT_TRUE(Reread().GetObject(u"ListFont"_qs, read));
    EXPECT_EQ(read.m_lf.lfHeight, -13);
    EXPECT_EQ(read.m_lf.lfWeight, 700);
    EXPECT_EQ(read.m_lf.lfItalic, 255);
    EXPECT_EQ(read.m_lf.lfCharSet, 204);
    EXPECT_EQ(read.m_lf.lfFaceName, u"DejaVu Sans"_qs);

    // 40 characters are more than the face name may hold; the surplus is cut and the field is
    // still set.
    read.SetFieldByName(u"FaceName"_qs, QString(40, u'F'), QString());
    EXPECT_EQ(read.m_lf.lfFaceName.size(), CXmlLogFont::kMaxFaceNameLength);
    // 257 is 0x101, so the low byte 1 is what remains.
    read.SetFieldByName(u"Italic"_qs, u"257"_qs, QString());
    EXPECT_EQ(read.m_lf.lfItalic, 1); // cut to the byte
}

TEST(CoreRecords, AutoScrollIsOnOnlyForExactlyOne)
{
    CAutoScroll scroll;
    EXPECT_FALSE(scroll.IsOn());
    EXPECT_EQ(scroll.m_pixels, 1);
    EXPECT_EQ(scroll.m_interval, 500);
    // The flag is decided by the text and not by its numeric value: "01" would be 1 as a number,
    // but leaves scrolling off.
    for (const auto& [text, on] : {std::pair{u"1"_qs, true}, {u"true"_qs, false}, {u"01"_qs, false}}) {
        scroll.SetFieldByName(u"On"_qs, text, QString());
        EXPECT_EQ(scroll.IsOn(), on) << text.toStdString();
    }
    // The last text set was "01", but the field is written as "0": the record keeps the flag, not
    // the text it was given.
    EXPECT_EQ(scroll.GetFieldText(1), u"0"_qs);
}

TEST(CoreRecords, EncodersAreFoundByTheirExactName)
{
    CEncoders encoders;
    for (const char16_t* name : {u"lame", u"oggenc", u"WMA"}) {
        auto encoder = std::make_unique<CEncoder>();
        encoder->SetName(QString::fromUtf16(name));
        encoders.push_back(std::move(encoder));
    }
    // The result points at the list's own encoder, so it is valid only as long as the list keeps
    // that entry. Upper and lower case must match, and a name that is not found gives null.
    EXPECT_EQ(encoders.FindByName(u"oggenc"_qs), encoders[1].get());
    EXPECT_EQ(encoders.FindByName(u"OGGENC"_qs), nullptr);
    EXPECT_EQ(encoders.FindByName(u"flac"_qs), nullptr);
}

TEST(CoreRecords, EncoderNativeFlagsAndEquality)
{
    CEncoder encoder;
    encoder.SetName(u"lame.exe"_qs);
    encoder.AddParam(u"--vbr-new"_qs);
    // A text that is already in the list is not added again, so three calls leave two parameters.
    encoder.AddParam(u"--vbr-new"_qs);
    encoder.AddParam(u"--VBR-NEW"_qs); // another text: parameters compare with case
    EXPECT_EQ(encoder.GetParams().size(), 2u);
    // Only exactly "1" records a stream type natively.
    for (const auto& [text, excluded] :
         {std::pair{u"1"_qs, true}, {u"1 "_qs, false}, {u"yes"_qs, false}, {QString(), false}}) {
        encoder.SetFieldByName(u"MP3"_qs, text, QString());
        EXPECT_EQ(encoder.IsStreamTypeExcluded(kEncoderMP3), excluded) << text.toStdString();
    }
    encoder.SetStreamTypeExcluded(kEncoderOGG, true);
    EXPECT_EQ(encoder.GetFieldText(6), u"1"_qs);
    encoder.SetStreamTypeExcluded(kEncoderOGG, false);
    EXPECT_EQ(encoder.GetFieldText(6), u"0"_qs);
    EXPECT_FALSE(encoder.IsStreamTypeExcluded(9));

    // Equal whatever their parameter lists hold.
    CEncoder other(encoder);
    other.AddParam(u"--alt-preset extreme"_qs);
    EXPECT_TRUE(other == encoder);
    other.SetDefParam(u"-V2"_qs);
    EXPECT_FALSE(other == encoder);
    // After Reset the flag's text is empty, while switching it off writes "0". Both read as not
    // excluded, but they differ as stored text.
    other.Reset();
    EXPECT_TRUE(other.GetName().isEmpty() && other.GetParams().empty() && other.GetFieldText(6).isEmpty());
}

} // namespace
