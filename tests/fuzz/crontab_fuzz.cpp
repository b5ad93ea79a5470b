// The crontab is shared with the user's own jobs and other programs' lines, and may be edited by hand: the jobs
// read back from it, and the command words of each line, come from text we did not write.
#include "platform/scheduler/crontab.h"
#include "platform/scheduler/shell_words.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = kvfuzz::WriteInput(data, size, QStringLiteral("crontab"));
    scheduler::SetCrontabFile(path);
    scheduler::CCrontab crontab;
    QList<scheduler::CJob> jobs;
    crontab.ListJobs(jobs);
    for (const QString& line : QString::fromUtf8(kvfuzz::Bytes(data, size)).split(u'\n')) {
        QStringList words;
        scheduler::SplitShellWords(line, words);
        scheduler::SplitShellWords(scheduler::CCrontab::CommandForShell(line), words);
    }
    return 0;
}
