// The band layout of a main window's top bar area: the bars it hosts in order (the menu-bar band, the tool bars),
// each with a control id, a name (empty: not offered in the menu), an always-shown flag (its item greyed) and a
// gripper flag. Locking makes every band immovable; unlocking frees only the bands added with the gripper flag.
// The context menu of a band lists the named bars (checked while shown), "Lock the Toolbars" (43003), then the
// items of the band under the cursor (a CToolBarEx's own). The layout is kept in a profile section: "Version" 1,
// "Locked", and "BandStateInfo", a line per band in order "wID=%04X,cx=%d,fStyle=%08X" (break, hidden and gripper
// bits). A state of another version restores nothing; a line that does not parse leaves its band as it is. Qt
// lays the bands out, so a saved width is kept but only applied as far as the tool-bar area allows. UI thread only.
#pragma once

#include <vector>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include "platform/win/win_types.h"

class QMainWindow;
class QMenu;
class QToolBar;

class CSizableReBar : public QObject
{
    Q_OBJECT
public:
    explicit CSizableReBar(QMainWindow* frame);
    ~CSizableReBar() override;

    // Adds the bar as the last band of the top area; false when the bar is null or its id is taken.
    bool AddBar(QToolBar* bar, int controlId, const QString& name = {}, bool alwaysShown = false, bool gripper = true,
                int width = 0);
    // Takes a band out of the layout wherever it sits; the bar itself stays with its owner.
    bool RemoveBar(int controlId);
    QToolBar* GetBar(int controlId) const;
    // The hosted bars in band order (rows top to bottom, left to right within a row).
    std::vector<QToolBar*> GetBands() const;
    int GetBandId(const QToolBar* bar) const;
    win::DWORD GetBandStyle(const QToolBar* bar) const;

    void SetLockText(const QString& text) { m_lockText = text; }
    // Answers the previous lock state.
    bool SetLocked(bool lock);
    bool IsLocked() const { return m_locked; }
    void ShowBand(int controlId, bool show);
    // A picture tiled behind every band, those added later included; a null picture gives the bands back
    // their plain background.
    void SetBackground(const QPixmap& picture);
    const QPixmap& GetBackground() const { return m_background; }

    void LoadState(const QString& section);
    void SaveState(const QString& section) const;

    // The band menu: fills `menu` for a click on `band` (null: no band under the cursor).
    void BuildContextMenu(QMenu* menu, QToolBar* band);
    // Runs a command of that menu; false for one it does not know.
    bool OnContextCommand(int commandId, QToolBar* band);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct BarInfo
    {
        int id = 0;
        QString name;
        bool alwaysShown = false;
        bool gripper = false;
        int width = 0;
        QPointer<QToolBar> bar;
    };

    const BarInfo* FindInfo(const QToolBar* bar) const;
    void ApplyGrippers();
    void KeepOrderOfHiddenBand(QToolBar* hidden);
    void ArrangeBands(const std::vector<QToolBar*>& order, const std::vector<bool>& breaks);
    void ApplyBackground(QToolBar* bar) const;

    QMainWindow* m_frame;
    std::vector<BarInfo> m_bars;
    bool m_locked = false;
    QString m_lockText;
    QPixmap m_background;
};
