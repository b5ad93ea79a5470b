// What loading a language file costs as its texts grow: one text continued over many lines, and the same amount
// of text as many one-line entries. Both should grow linearly with the file.
#include <benchmark/benchmark.h>

#include "core/lang/lang_file.h"

namespace {

QString ContinuedText(int lines)
{
    QString text = QStringLiteral("BIG|start\r\n");
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("|a continued line of about forty chars\r\n");
    return text;
}

QString ManyEntries(int lines)
{
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("L_KEY_%1|a line of text of about forty chars\r\n").arg(i);
    return text;
}

void Parse(benchmark::State& state, const QString& text)
{
    for (auto _ : state) {
        CLangFile file;
        CLangTexts texts;
        file.Parse(text, false, texts);
        benchmark::DoNotOptimize(texts.strings.size());
    }
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}

void BM_ContinuedText(benchmark::State& state)
{
    Parse(state, ContinuedText(int(state.range(0))));
}

void BM_ManyEntries(benchmark::State& state)
{
    Parse(state, ManyEntries(int(state.range(0))));
}

} // namespace

// 12,000 lines of 40 characters are the 480 KB file that used to take most of a minute.
BENCHMARK(BM_ContinuedText)->Arg(3000)->Arg(12000)->Arg(48000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyEntries)->Arg(3000)->Arg(12000)->Arg(48000)->Unit(benchmark::kMillisecond);
