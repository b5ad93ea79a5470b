/*
 * Checks when the audio engine loads its codec module and how it behaves when that fails. The
 * failure cases need a fresh process with its own KV_CODEC_MODULE, so the parent test starts this
 * same program again with a filter that picks only the child test, then judges its exit and its
 * output. The child test thus expects an unusable module, while the last test expects a working
 * one and a process in which nothing has been decoded yet.
 */
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include "platform/audio/audio_engine.h"
#include "platform/audio/decoder.h"
#include "tests/support/temp_home.h"

namespace {

using namespace audio;

// The halves that run with the module missing: every use of a codec fails with ERROR_MODULE and nothing crashes.
TEST(CodecModuleChild, EveryCodecUseFailsWithTheModuleError)
{
    // The engine itself starts without the module; only the uses of a codec below may fail.
    ASSERT_TRUE(Init(DEVICE_NOSOUND, 44100, 0));
    // The file exists and can be read, so a failure to open it cannot be the cause. Its zeros need
    // not be valid audio, because the missing module has to be reported before the content
    // matters.
    QFile wav(kvtest::CurrentHome() + "/silence.wav");
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.write(QByteArray(4096, '\0'));
    wav.close();
    const QByteArray path = wav.fileName().toUtf8();

    EXPECT_EQ(StreamCreateFile(false, path.constData(), 0, 0, 0), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_MODULE);
    const QByteArray bytes(4096, '\0');
    EXPECT_EQ(StreamCreateFile(true, bytes.constData(), 0, QWORD(bytes.size()), 0), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_MODULE);
    std::vector<float> samples;
    EXPECT_FALSE(DecodeMemory(bytes.constData(), std::size_t(bytes.size()), samples));
    EXPECT_EQ(ErrorGetCode(), ERROR_MODULE);
    const QByteArray wma = (kvtest::CurrentHome() + "/out.wma").toUtf8();
    EXPECT_EQ(WmaEncodeOpenFile(44100, 2, 0, 128000, wma.constData()), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_MODULE);
    EXPECT_FALSE(CodecModuleLoaded());
    Free();
}

// One way for the module to be unusable, with a piece of the text that must explain it.
struct CModuleCase
{
    const char* what;
    QString module;     // the file KV_CODEC_MODULE names
    const char* reason; // in the message the engine writes, once
};

TEST(CodecModule, AMissingOrWrongModuleFailsPlaybackWithAClearMessage)
{
    const QString folder = kvtest::CurrentHome();
    QFile text(folder + "/libkvcodecs-text.so");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(8192, 'x'));
    text.close();
    const std::vector<CModuleCase> cases = {
        {"missing", folder + "/libkvcodecs-none.so", "No such file"},
        {"no library", text.fileName(), "libkvcodecs-text.so"},
        {"another library", QCoreApplication::applicationDirPath() + "/test_plugins/dsp_halve.so",
         "no kv_codec_module in it"},
    };
    for (const CModuleCase& c : cases) {
        QProcess child;
        // Starts from the parent's environment and changes the one variable, so the child
        // otherwise runs under the same conditions.
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KV_CODEC_MODULE", c.module);
        child.setProcessEnvironment(environment);
        // The filter leaves out this test's own suite, otherwise each child would start children
        // of its own.
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CodecModuleChild.*"});
        ASSERT_TRUE(child.waitForFinished(60000)) << c.what;
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << c.what;
        EXPECT_EQ(child.exitCode(), 0) << c.what << output.toStdString();
        // The exit code alone is not enough, since a filter that matches no test also ends with 0.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << c.what;
        // The child uses a codec four times, but the message must appear only once, so later
        // failures stay quiet.
        EXPECT_EQ(output.count("the codec module could not be loaded"), 1) << c.what << " said once";
        EXPECT_TRUE(output.contains(c.reason)) << c.what << output.toStdString();
    }
}

// The module beside the test programs is the one the engine loads, on the first decode and not before.
TEST(CodecModule, LoadsOnTheFirstDecode)
{
    // With the variable set, the engine would be pointed at another module than the one beside the
    // programs.
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("KV_CODEC_MODULE"));
    EXPECT_FALSE(CodecModuleLoaded());
    ASSERT_TRUE(Init(DEVICE_NOSOUND, 44100, 0));
    EXPECT_FALSE(CodecModuleLoaded()) << "the engine starts without it";
    const QByteArray path = (kvtest::CurrentHome() + "/tone.wav").toUtf8();
    QProcess sox;
    sox.start("sox",
              {"-n", "-r", "44100", "-c", "2", "-b", "16", QString::fromUtf8(path), "synth", "0.2", "sine", "440"});
    ASSERT_TRUE(sox.waitForFinished(30000) && sox.exitCode() == 0);
    // Opening the stream is the first need for a codec, so the module must be loaded once this
    // returns.
    const HSTREAM stream = StreamCreateFile(false, path.constData(), 0, 0, 0);
    EXPECT_NE(stream, 0u) << ErrorGetCode();
    EXPECT_TRUE(CodecModuleLoaded());
    EXPECT_TRUE(CodecModuleError().empty());
    StreamFree(stream);
    Free();
}

} // namespace
