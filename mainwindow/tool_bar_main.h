// The program's tool bar: the main tool bar and every tool bar the user names. On top of CToolBarEx it gives each
// command its picture (icon resources; the preset pictures "glass_numbers_<n>.ico" from the skin's "32x32" or
// "16x16" folder, the "Default" skin when none is set; the web sites' favicons; the system's web-browser icon or
// icon 12283), its label and tip in the current language (every "&" removed, cut at a tab, no "..."), and offers
// the ten preset buttons 2200-2209 and the ten web-site buttons 2700-2709 in its customise dialog.
//
// What the labels and tips depend on outside the bar (is the current stream recording, how many streams play and
// their bitrates, is the web-browser panel shown, the presets' station names) comes through one process-wide
// IToolBarMainSource; until the main frame gives one, the bar asks a source that answers "nothing". The settings
// (PresetsShowNames, PresetsTextLen, the web sites, the favicon folder) are the process's. UI thread only.
#pragma once

#include <map>
#include <optional>
#include <tuple>

#include "uiframework/bars/tool_bar_ex.h"

class IToolBarMainSource
{
public:
    virtual ~IToolBarMainSource() = default;
    virtual bool IsCurrentStreamRecording() const { return false; }
    virtual int CountPlayingStreams() const { return 0; }
    // The sum of the station bitrates of the streams that play or are paused.
    virtual int GetPlayingBitrateSum() const { return 0; }
    virtual bool IsWebBrowserShown() const { return false; }
    // The station name of preset n (1 to 10); empty for a preset without a station.
    virtual QString GetPresetName(int) const { return {}; }
};

class CToolBarMain : public CToolBarEx
{
    Q_OBJECT
public:
    explicit CToolBarMain(QWidget* parent = nullptr);
    ~CToolBarMain() override;

    // The source every tool bar asks; null gives back the one that answers nothing.
    static void SetSource(const IToolBarMainSource* source);
    static const IToolBarMainSource& GetSource();

    void SetButtons(const std::vector<CToolButtonRecord>& records, int defaultTextOption) override;
    QString GetButtonText(int commandId) const override;
    QString GetTipText(int commandId) const override;
    QString LoadStringText(int stringId) const override;
    QString GetBarText(const bars::CBarText& text) const override;
    int GetCommandImage(const CToolButtonRecord& record) const override;
    // The image index of a command's picture; -1 for a command without one.
    int GetCommandImage(int commandId) const;
    bool IsCustomizing() const;
    void ReloadButtons() override;
    // Builds the buttons again only when what they show of the streams changed since they were built (the record
    // button follows the current stream's recording, the currently-playing tip the playing streams and their
    // bitrates): every song change tells the bar, and rebuilding makes every button anew.
    void ShowStreamState();

protected:
    void OnImageListsChanged(int iconOption, std::vector<QIcon>& images, const QString& skin) override;

private:
    QString MakeButtonText(int commandId) const;

    std::map<int, int> m_pictures; // icon resource id (0 the browser's) -> image index
    int m_presetImages[10];
    int m_websiteImages[10];
    // What the buttons showed of the streams when they were last built.
    std::optional<std::tuple<bool, int, int>> m_builtStreamState;
};
