// The spectrum window and its settings dialog: the bars' bins and widths, a real sine's spectrum from the engine,
// sizes the 8-bit drawing could not take, the clicks its owner hears, and the dialog's results.
#include <cmath>

#include <QtCore/QProcess>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "core/settings/app_settings.h"
#include "mainwindow/effects/sound_spectrum_bars_dlg.h"
#include "mainwindow/effects/sound_spectrum_wnd.h"
#include "mainwindow/main_dlg_messages.h"
#include "platform/audio/audio_engine.h"
#include "tests/support/event_loop.h"
#include "tests/support/temp_home.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/widget_ids.h"

namespace {

// The height of bar `i` in the frame: the painted rows of its first column.
int DrawnHeight(const CSpectrumWnd& spectrum, int x)
{
    // Counts upwards from the bottom row until the first background pixel, so an empty column
    // gives 0. The argument is a pixel column, not a bar number: callers multiply the bar by the
    // distance between bars.
    const QImage& frame = spectrum.GetFrame();
    const QRgb background = ColorRefToQColor(spectrum.GetBackgroundColor()).rgb();
    int rows = 0;
    for (int y = frame.height() - 1; y >= 0 && frame.pixel(x, y) != background; --y)
        ++rows;
    return rows;
}

// An owner window that records the messages it receives, with a spectrum created on it and its
// frame ready for drawing. The member order matters: the owner's handler writes to the message
// list, which therefore is built before it and destroyed after it, and the spectrum goes before
// the owner it sits on.
struct CSpectrumOnOwner
{
    explicit CSpectrumOnOwner(int width, int height)
        : owner([this](const win::Message& msg) {
            posted.push_back(msg);
            return 0;
        })
    {
        owner.resize(width + 20, height + 20);
        owner.show();
        // Non-fatal checks, because gtest's fatal ones cannot be used in a constructor.
        EXPECT_TRUE(spectrum.CreateAt(&owner, 0, 0, width, height));
        EXPECT_TRUE(spectrum.CreateBitmap(false));
    }
    std::vector<win::Message> posted;
    kvtest::CTargetWidget owner;
    CSpectrumWnd spectrum;
};

} // namespace

TEST(SpectrumWnd, BarsTakeTheirBinsAndWidthsAsTheFormulaGives)
{
    // The edges agree with 2 to the power 10*i/15, cut to a whole number: i = 4 gives 6.35, so 6,
    // and i = 14 gives 645.08, so 645. An edge that would not pass the one before it moves up by
    // one (i = 1 gives 1.59, so 2 instead of a second 1), and the last, 1024, is held to 1023, the
    // highest index of 1024 bins.
    EXPECT_EQ(CSpectrumWnd::BarEdges(16, 1024),
              (std::vector<int>{1, 2, 3, 4, 6, 10, 16, 25, 40, 64, 101, 161, 256, 406, 645, 1023}));
    // One bar would divide by zero: it is drawn as two.
    EXPECT_EQ(CSpectrumWnd::BarEdges(1, 1024), (std::vector<int>{1, 1023}));
    EXPECT_EQ(CSpectrumWnd::DrawnBars(1, 200), 2);
    // Three pixels a bar: 66 bars take 198 of the 200 pixels, and a 67th would need 201.
    EXPECT_EQ(CSpectrumWnd::DrawnBars(500, 200), 66) << "every bar keeps a pixel and its gap";
    // Silence gives a height below zero, which has to be drawn as no bar at all.
    EXPECT_EQ(CSpectrumWnd::BarHeight(0.0f, 1, 100), -4);
    EXPECT_EQ(CSpectrumWnd::BarHeight(100.0f, 1, 100), 100) << "at most the height";

    // 203 pixels make a 200-pixel frame: 16 bars of 10 pixels, 12.5 -> 12 apart.
    CSpectrumOnOwner meter(203, 60);
    EXPECT_EQ(meter.spectrum.GetFrame().width(), 200);
    std::vector<float> loud(1024, 1.0f);
    meter.spectrum.DrawSpectrum(loud.data(), int(loud.size()));
    const QRgb bar = ColorRefToQColor(CSpectrumWnd::kPlayingColor).rgb();
    const QImage& frame = meter.spectrum.GetFrame();
    EXPECT_EQ(frame.pixel(0, 59), bar);
    EXPECT_EQ(frame.pixel(9, 59), bar);
    // Columns 10 and 11 are the gap between the first bar, 0 to 9, and the second, which starts at
    // 12.
    EXPECT_NE(frame.pixel(10, 59), bar);
    EXPECT_NE(frame.pixel(11, 59), bar);
    EXPECT_EQ(frame.pixel(12, 59), bar);
    // The last bar starts at 15 * 12 = 180 and must fill the whole height.
    EXPECT_EQ(DrawnHeight(meter.spectrum, 15 * 12), 60);
}

TEST(SpectrumWnd, ASineOfOneKilohertzPeaksInTheBarHoldingItsBin)
{
    const QString path = kvtest::CurrentHome() + QStringLiteral("/sine1k.wav");
    QProcess sox;
    sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                      QStringLiteral("-c"), QStringLiteral("2"), path, QStringLiteral("synth"),
                                      QStringLiteral("3"), QStringLiteral("sine"), QStringLiteral("1000"),
                                      QStringLiteral("vol"), QStringLiteral("0.5")});
    ASSERT_TRUE(sox.waitForFinished(30000) && sox.exitCode() == 0);
    audio::Init(audio::DEVICE_DEFAULT, 44100, 0);
    const QByteArray file = path.toUtf8();
    const audio::HSTREAM stream = audio::StreamCreateFile(false, file.constData(), 0, 0, 0);
    ASSERT_NE(stream, 0u);
    audio::ChannelPlay(stream, false);
    // Lets the engine play into the three-second tone, so that there is sound to analyse and the
    // stream has not ended.
    kvtest::RunEventsFor(500);
    std::vector<float> fft(1024);
    // A transform over 2048 samples gives 1024 values, and the call answers their size in bytes:
    // 4096.
    ASSERT_EQ(audio::ChannelGetData(stream, fft.data(), audio::DATA_FFT2048), 1024 * sizeof(float));
    audio::StreamFree(stream);

    CSpectrumOnOwner meter(400, 120);
    meter.spectrum.DrawSpectrum(fft.data(), int(fft.size()));
    // Bins lie 44100 / 2048 = 21.5 Hz apart, so 1000 Hz falls at 46.4.
    const int sineBin = int(std::lround(1000.0 * 2048 / 44100)); // 46
    const std::vector<int> edges = CSpectrumWnd::BarEdges(16, 1024);
    // An edge is the last bin of its bar, so the first edge not below the bin names the bar: 46
    // lies after 40 and up to 64, which is bar 9.
    const int expected = int(std::lower_bound(edges.begin(), edges.end(), sineBin) - edges.begin());
    int tallest = -1;
    int tallestHeight = 0;
    for (int bar = 0; bar < 16; ++bar) {
        // 400 pixels for 16 bars put them 25 apart.
        const int height = DrawnHeight(meter.spectrum, bar * 25);
        if (height > tallestHeight) {
            tallestHeight = height;
            tallest = bar;
        }
    }
    EXPECT_EQ(tallest, expected);
    // Without a least height, a faint remnant in the right bar would pass as the tone.
    EXPECT_GT(tallestHeight, 20);
    meter.spectrum.GetFrame().save(kvtest::PicturePath(QStringLiteral("spectrum_playing.png")));

    // Recording colour; a repaint shows the last frame again.
    meter.spectrum.CreateBitmap(true);
    meter.spectrum.DrawSpectrum(fft.data(), int(fft.size()));
    const QImage shown = meter.spectrum.grab().toImage();
    // Just inside the expected bar, 9 * 25 + 1 = 226, on the bottom row of the 120-pixel window.
    EXPECT_EQ(shown.pixel(expected * 25 + 1, 119), ColorRefToQColor(CSpectrumWnd::kRecordingColor).rgb());
    shown.save(kvtest::PicturePath(QStringLiteral("spectrum_recording.png")));
}

TEST(SpectrumWnd, OddSizesDrawAndNothingIsDrawnBeforeTheFrame)
{
    std::vector<float> loud(1024, 1.0f);
    {
        kvtest::CTargetWidget owner;
        CSpectrumWnd spectrum;
        ASSERT_TRUE(spectrum.CreateAt(&owner, 0, 0, 100, 50));
        spectrum.DrawSpectrum(loud.data(), 1024);
        EXPECT_TRUE(spectrum.GetFrame().isNull()) << "no frame before CreateBitmap";
    }
    struct Case
    {
        int bars, width, height;
    };
    // At three pixels a bar, 16 bars do not fit in 40 pixels (13 do), nor 64 in 8 (2 do); the last
    // window is too narrow for even two.
    for (const Case& c : {Case{1, 100, 40}, Case{16, 40, 3000}, Case{64, 8, 20}, Case{16, 3, 20}}) {
        SCOPED_TRACE(testing::Message() << c.bars << " bars, " << c.width << " x " << c.height);
        CSpectrumOnOwner meter(c.width, c.height);
        meter.spectrum.SetBarCount(c.bars);
        meter.spectrum.DrawSpectrum(loud.data(), 1024);
        // The least that is drawn is two bars of three pixels. In a narrower frame the drawing
        // only has to return, and column 0 may not exist to be read.
        if (meter.spectrum.GetFrame().width() >= 6) {
            EXPECT_EQ(DrawnHeight(meter.spectrum, 0), c.height);
        }
    }
}

// The same bars twice leave the frame alone (a steady tone costs no drawing); new bars, or a frame made again for a
// new colour, are drawn.
TEST(SpectrumWnd, TheSameBarsAreDrawnOnceAndANewFrameGetsThemAgain)
{
    CSpectrumOnOwner meter(200, 60);
    std::vector<float> loud(1024, 1.0f);
    std::vector<float> quiet(1024, 0.0f);
    std::vector<float> quieter(1024, 1e-9f); // other values, the same empty bars
    meter.spectrum.DrawSpectrum(loud.data(), 1024);
    // QImage changes its cache key when its pixels are modified, so an equal key proves that
    // nothing was painted.
    const qint64 drawn = meter.spectrum.GetFrame().cacheKey();
    meter.spectrum.DrawSpectrum(loud.data(), 1024);
    EXPECT_EQ(meter.spectrum.GetFrame().cacheKey(), drawn);
    meter.spectrum.DrawSpectrum(quiet.data(), 1024);
    // Going from loud to silent has to erase the old bars.
    EXPECT_EQ(DrawnHeight(meter.spectrum, 0), 0);
    const qint64 silent = meter.spectrum.GetFrame().cacheKey();
    meter.spectrum.DrawSpectrum(quieter.data(), 1024);
    // What counts is the resulting bar heights, not the input values, which differ here.
    EXPECT_EQ(meter.spectrum.GetFrame().cacheKey(), silent);

    meter.spectrum.DrawSpectrum(loud.data(), 1024);
    // The bars stay the same while the frame is new. If the remembered bars survived this call,
    // the next draw would be skipped and the frame would stay empty.
    meter.spectrum.CreateBitmap(true);
    meter.spectrum.DrawSpectrum(loud.data(), 1024);
    EXPECT_EQ(DrawnHeight(meter.spectrum, 0), 60);
    EXPECT_EQ(meter.spectrum.GetFrame().pixel(0, 59), ColorRefToQColor(CSpectrumWnd::kRecordingColor).rgb());
}

TEST(SpectrumWnd, ClicksAskTheOwnerAndColoursChangeOneByOne)
{
    CSpectrumOnOwner meter(200, 50);
    QTest::mouseClick(&meter.spectrum, Qt::LeftButton, {}, QPoint(7, 9));
    QTest::mouseClick(&meter.spectrum, Qt::RightButton, {}, QPoint(3, 4));
    kvtest::RunEventsFor(50);
    ASSERT_EQ(meter.posted.size(), 2u);
    EXPECT_EQ(meter.posted[0].message, PanelMsg::UM_TOGGLE_METERS);
    // The click position is packed with y in the upper 16 bits and x in the lower: (7, 9) gives 9
    // * 65536 + 7 = 589831.
    EXPECT_EQ(meter.posted[0].lParam, win::LPARAM((9 << 16) | 7));
    EXPECT_EQ(meter.posted[1].message, PanelMsg::UM_SPECTRUM_SETTINGS);

    // Only the second colour is given, and it becomes the playing one; an automatic colour leaves
    // the built-in recording colour in place.
    meter.spectrum.SetColors(kAutomaticColor, 0x00112233, kAutomaticColor, true);
    EXPECT_EQ(meter.spectrum.GetPlayingColor(), 0x00112233u);
    EXPECT_EQ(meter.spectrum.GetRecordingColor(), CSpectrumWnd::kRecordingColor);
    EXPECT_FALSE(meter.spectrum.IsRecording()) << "rebuilt with the same recording state";
}

TEST(SpectrumBarsDlg, OkGivesTheCountAndColoursTransparentTakesTheButtonColour)
{
    CAppSettings settings;
    // Black in the settings, so that the background expected at the end has to come from the
    // palette's button colour.
    settings.GetPeakMeterMain().m_colorBack = 0x00000000;
    CSpectrumWnd spectrum;
    spectrum.SetBarCount(24);
    CSpectrumBarsDlg dlg(nullptr, spectrum, &settings);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetBarsEdit()->text(), QStringLiteral("24"));
    dlg.grab().save(kvtest::PicturePath(QStringLiteral("spectrum_bars_dlg.png")));

    // Stands in for the colour dialog, which would otherwise wait for a person.
    dlg.m_chooseColor = [](const QColor&) { return QColor(1, 2, 3); };
    qobject_cast<QPushButton*>(GetDlgItem(&dlg, CSpectrumBarsDlg::kRecordingButtonId))->click();
    dlg.m_chooseColor = [](const QColor&) { return QColor(); }; // Cancel in the colour dialog
    qobject_cast<QPushButton*>(GetDlgItem(&dlg, CSpectrumBarsDlg::kPlayingButtonId))->click();
    qobject_cast<QPushButton*>(GetDlgItem(&dlg, CSpectrumBarsDlg::kTransparentId))->click();
    dlg.GetBarsEdit()->setText(QStringLiteral("30"));
    dlg.accept();
    EXPECT_EQ(dlg.m_barCount, 30);
    EXPECT_EQ(dlg.m_recording, MakeColorRef(1, 2, 3));
    // The cancelled choice left the playing colour at the value from the settings.
    EXPECT_EQ(dlg.m_playing, settings.GetPeakMeterMain().m_colorNormal);
    EXPECT_EQ(dlg.m_background, QColorToColorRef(QApplication::palette().color(QPalette::Button)));

    CSpectrumBarsDlg none(nullptr, spectrum, &settings);
    none.OnInitDialog();
    none.GetBarsEdit()->setText(QStringLiteral("many"));
    none.accept();
    EXPECT_EQ(none.m_barCount, 0) << "no number gives 0, which the caller ignores";
}
