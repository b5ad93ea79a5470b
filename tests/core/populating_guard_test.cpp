/*
 * Checks the guard that wraps the filling of a list, and the texts shown for durations, bit rates
 * and sizes. The guard test writes list calls and status messages into one log, so their order
 * against each other can be compared.
 */
#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "core/settings/app_paths.h"
#include "core/system/populating_guard.h"
#include "core/system/status_text.h"
#include "core/text/song_display_text.h"

namespace {

// Stands in for a real list and notes each call the guard makes, in order.
class CRecordingList : public IPopulatedList
{
public:
    void SetRedraw(bool on) override { m_calls << (on ? "redraw on" : "redraw off"); }
    void DeleteAllItems() override { m_calls << "delete all"; }
    void Resort() override { m_calls << "resort"; }
    QStringList m_calls;
};

} // namespace

TEST(PopulatingGuard, EmptiesTheListAndResortsItWhenFilled)
{
    // The guard's default status text comes from the language manager, so a language must be
    // loaded first.
    GetLangManager().Load(GetProgramLanguagesDir() + "/english.lng", false);
    CRecordingList list;
    QStringList status;
    // The handler refers to local variables, so the previous one has to be restored before the
    // test returns.
    const StatusTextHandler previous = SetMainStatusTextHandler([&](const QString& text, int kind) {
        status << QString("%1:%2").arg(kind).arg(text);
        list.m_calls << "status";
    });
    {
        CPopulatingGuard guard(&list);
        list.m_calls << "fill";
    }
    {
        CPopulatingGuard guard(&list, "Reading stations");
    }
    SetMainStatusTextHandler(previous);
    // The first seven entries belong to the first guard: redrawing stops before the list is
    // emptied and resumes only after the sort.
    EXPECT_EQ(list.m_calls.mid(0, 7),
              QStringList({"redraw off", "status", "delete all", "fill", "resort", "status", "redraw on"}));
    // Each guard shows its text at the start and an empty one at the end.
    EXPECT_EQ(status,
              QStringList({"1:" + GetLangManager().GetString("L_MESS_POPULATING"), "1:", "1:Reading stations", "1:"}));
    EXPECT_FALSE(GetLangManager().GetString("L_MESS_POPULATING").isEmpty());
}

TEST(SongDisplayText, DurationsBitRatesAndSizes)
{
    // Hours don't wrap into days: 90000 seconds are 25 hours.
    const std::pair<int, const char*> durations[] = {
        {0, ""}, {-5, ""}, {59, " 0:59"}, {61, " 1:01"}, {3599, "59:59"}, {3600, " 1:00:00"}, {90000, "25:00:00"},
    };
    for (const auto& [seconds, text] : durations)
        EXPECT_EQ(FormatDurationText(seconds), text) << seconds;

    EXPECT_EQ(FormatBitrateText(0), "");
    EXPECT_EQ(FormatBitrateText(128), "128");

    // Sizes are cut to three digits, not rounded: 1340 / 1024 is 1.308 and gives "1.30". 1023 KB
    // would need four digits, so it moves up a unit to "0.99 MB".
    const std::pair<std::int64_t, const char*> sizes[] = {
        {0, "0 bytes"},           {532, "532 bytes"},     {1023, "1023 bytes"},
        {1024, "1.00 KB"},        {1340, "1.30 KB"},      {23506, "22.9 KB"},
        {1023 * 1024, "0.99 MB"}, {2400016, "2.28 MB"},   {2400000000LL, "2.23 GB"},
        {5LL << 40, "5.00 TB"},   {INT64_MAX, "7.99 EB"},
    };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(FormatByteSizeText(bytes), text) << bytes;
}
