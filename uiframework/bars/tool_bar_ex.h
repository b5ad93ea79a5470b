// The tool bar a user shapes: a table of every button it can have (shown or not, in loading order), labels below
// the icons, to their right or none (text options 0, 1, 2), small or large icons (icon options 0, 1), pictures from
// a skin folder, a chosen font, its own items in the bar area's context menu, and all of it kept in a profile
// section: "ToolbarStateInfo" (the two options as 32-bit values, then a 32-bit command id per shown button, 0 a
// separator), "Font" (92-byte LOGFONTW) and "Skin". A value that is too short, not whole records or holds options
// out of range leaves the bar as loaded.
//
// Buttons run the commands of the frame's command router when the bar sits in a CUIFrameWnd (its QActions are
// shared), else the bar's own actions, which emit CommandTriggered. Pictures come in strips: the n-th tile of the
// normal (hot, disabled) strip is the picture of image index n; magenta is transparent. UI thread only.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QtGui/QFont>
#include <QtGui/QIcon>
#include <QtGui/QImage>

#include "platform/win/win_types.h"
#include "uiframework/bars/flat_tool_bar.h"

class QMenu;

// One button of the table: a command (id not 0) or a separator.
struct CToolButtonRecord
{
    int commandId = 0;
    int image = -1;
    bool initiallyVisible = true;
    quintptr data = 0;

    bool IsSeparator() const { return commandId == 0; }
};

class CToolBarEx : public CFlatToolBar
{
    Q_OBJECT
public:
    explicit CToolBarEx(QWidget* parent = nullptr);
    ~CToolBarEx() override;

    // Buttons from command ids (0 a separator), at most 100; image indexes count the commands in order.
    virtual bool SetButtonIds(const std::vector<int>& ids);
    bool LoadToolBar(const std::vector<int>& ids) { return SetButtonIds(ids); }
    virtual void SetButtons(const std::vector<CToolButtonRecord>& records, int defaultTextOption);
    // Strip pictures: file names inside the skin folder when a skin is set, else paths (Qt resources too).
    void SetBitmaps(const QString& smallNormal, const QString& smallHot, const QString& smallDisabled,
                    const QString& largeNormal, const QString& largeHot, const QString& largeDisabled,
                    int defaultIconOption, const QString& skin = {});
    void SetImageSizes(QSize small, QSize large);
    QSize GetSmallImageSize() const { return m_smallSize; }
    QSize GetLargeImageSize() const { return m_largeSize; }

    virtual void SetTextOptions(int option, bool update = true);
    virtual int GetTextOptions() const { return m_textOption; }
    virtual void SetIconOptions(int option, bool update = true);
    virtual int GetIconOptions() const { return m_iconOption; }
    int GetDefaultTextOption() const { return m_defaultTextOption; }
    int GetDefaultIconOption() const { return m_defaultIconOption; }

    virtual QString GetButtonText(int commandId) const;
    virtual QString LoadStringText(int stringId) const;
    virtual bool HasRightText(int commandId) const;
    virtual bool IsTextOptionAvailable(int option) const;
    virtual bool IsIconOptionAvailable(int option) const;
    bool IsButtonTextHidden(int commandId) const;

    const std::vector<CToolButtonRecord>& GetButtonTable() const { return m_table; }
    // The buttons on the bar now, in order.
    const std::vector<CToolButtonRecord>& GetShownButtons() const { return m_shown; }
    std::vector<int> GetShownIds() const;
    // Shows these buttons in this order; a command the table lacks is shown as it was given.
    void SetShownButtons(const std::vector<CToolButtonRecord>& buttons);
    bool GetButtonInfoFromTable(int commandId, CToolButtonRecord& record) const;
    // The buttons shown after loading, in table order, and the default options.
    virtual void ResetButtons();

    virtual void ReloadButtons();
    virtual void Refresh();
    virtual void UpdateBandSize();
    void RefreshButtons();

    // The owner's messages: the given window, else the parent, its parent and its parent until one answers.
    win::LRESULT SendToOwner(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
    void SetMessageOwner(QWidget* owner) { m_messageOwner = owner; }

    virtual bool RestoreState(const QString& section);
    virtual void SaveState(const QString& section);
    virtual void LoadFont(const QString& section);
    virtual void SaveFont(const QString& section);
    virtual void LoadSkin(const QString& section);
    virtual void SaveSkin(const QString& section);

    QString GetSkin() const { return m_skin; }
    const QStringList& GetSkinNames() const { return m_skinNames; }
    std::optional<QFont> GetBarFont() const { return m_font; }
    // The chosen font: applied, then the owner is asked to save the bar state.
    void ApplyFont(const QFont& font);
    // The skin at this place of the skin names; false past their end.
    bool SelectSkin(int index);

    // The font dialog, started from the bar's font.
    virtual void ChooseFont();

    // The bar's items for the bar area's context menu.
    virtual void AppendContextMenu(QMenu* menu);
    // The bar's own commands (11034-11061); false for any other.
    virtual bool OnCommand(int commandId);
    void SetAdjustable(bool adjustable) { m_adjustable = adjustable; }
    bool IsAdjustable() const { return m_adjustable; }
    // Opens the customise dialog (modal); the dialog is reached through LastCustomizeDialog while it runs.
    virtual void Customize();

    // Pictures appended to an image list at a size; false (and the index untouched) when there is none to load.
    static bool AddSkinIcon(const QString& skin, const QString& file, std::vector<QIcon>& images, int* index, int cx,
                            int cy);
    static bool AddSkinImage(const QString& skin, const QString& file, std::vector<QIcon>& images, int* index, int cx,
                             int cy);
    static bool AddResourceIcon(std::vector<QIcon>& images, int* index, int iconId, int cx, int cy);
    // Turns the colour table of an indexed picture into four greys by luminance, the keep colour excepted; false
    // for a picture that has no colour table.
    static bool MakeGrayPalette(QImage& image, QRgb keep);

    // A control on the bar in the place of a button: before the button of `beforeId` (at the end when the bar has
    // none), carrying `commandId`; a command that has a place already gets the control there. The bar lays it out
    // and keeps it in that place when its buttons are loaded again.
    QAction* InsertControlButton(QWidget* control, int width, int beforeId, int commandId);
    // Makes a control of the bar (constructed from `args`) and puts it in the place of `commandId`.
    template <typename TControl, typename... TArgs>
    TControl* InsertControl(int width, int commandId, TArgs&&... args)
    {
        auto* control = new TControl(std::forward<TArgs>(args)...);
        InsertControlButton(control, width, commandId, commandId);
        return control;
    }
    // Puts an existing control in the place of `commandId` at the rectangle's width, in the bar's font; a command
    // without a button hides the control instead. False when it was hidden.
    bool PositionControl(QWidget* control, const QRect& rect, int commandId);
    // Puts every control of the bar back in its place (after the buttons were loaded again) and shows it.
    void RepositionControls();

    // The picture of image index n, as the lists hold it now.
    QIcon GetImage(int image) const;
    // The image index a button shows: the record's own here; a bar whose pictures go by command answers its own.
    virtual int GetCommandImage(const CToolButtonRecord& record) const { return record.image; }
    // The text of one of the bar's own menu items.
    virtual QString GetBarText(const bars::CBarText& text) const;
    // Where a bar outside a frame finds the actions of its commands.
    void SetCommandSource(std::function<QAction*(int)> source) { m_commandSource = std::move(source); }

signals:
    void CommandTriggered(int commandId);
    void CustomizeRequested();

protected:
    virtual void OnAdjustButton(CToolButtonRecord& record);
    // A subclass appends pictures of its own to the lists here.
    virtual void OnImageListsChanged(int iconOption, std::vector<QIcon>& images, const QString& skin);
    virtual void ApplyButtonStyle(QAction* action, int commandId);
    QAction* ActionForCommand(int commandId);
    void LoadImages();

    std::vector<QIcon> m_images;

private:
    static std::vector<QPixmap> LoadStrip(const QString& skin, const QString& id, QSize size, bool* found);

    std::vector<CToolButtonRecord> m_table;
    std::vector<CToolButtonRecord> m_shown;
    int m_textOption = -1;
    int m_iconOption = -1;
    int m_defaultTextOption = 0;
    int m_defaultIconOption = 0;
    QString m_bitmaps[6];
    QSize m_smallSize{16, 16};
    QSize m_largeSize{24, 24};
    std::optional<QFont> m_font;
    QString m_skin;
    QStringList m_skinNames;
    bool m_adjustable = true;
    QPointer<QWidget> m_messageOwner;
    std::function<QAction*(int)> m_commandSource;
    std::map<int, QAction*> m_ownActions;
    // The bar's controls in the order they were put on it, with the places they were given.
    struct CEmbeddedControl
    {
        QPointer<QAction> action;
        int beforeId = 0;
        int commandId = 0;
    };
    std::vector<CEmbeddedControl> m_controls;
};
