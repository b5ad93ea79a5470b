// The dialog base whose controls follow anchor rules when the user resizes it, with a size grip, a minimum of
// its size at initialisation, and its place remembered in the profile ("ResizableDialogs", the class name).
#pragma once

#include <vector>

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

class QSizeGrip;

struct CAnchor
{
    int x = 0; // percent of the client width
    int y = 0; // percent of the client height
    bool operator==(const CAnchor&) const = default;
};

constexpr CAnchor ANCHOR_TOP_LEFT{0, 0};
constexpr CAnchor ANCHOR_TOP_CENTER{50, 0};
constexpr CAnchor ANCHOR_TOP_RIGHT{100, 0};
constexpr CAnchor ANCHOR_MIDDLE_LEFT{0, 50};
constexpr CAnchor ANCHOR_MIDDLE_CENTER{50, 50};
constexpr CAnchor ANCHOR_MIDDLE_RIGHT{100, 50};
constexpr CAnchor ANCHOR_BOTTOM_LEFT{0, 100};
constexpr CAnchor ANCHOR_BOTTOM_CENTER{50, 100};
constexpr CAnchor ANCHOR_BOTTOM_RIGHT{100, 100};
// The default bottom-right anchor: the same as the top-left one (the control moves but keeps its size).
constexpr CAnchor ANCHOR_NONE{-1, -1};

class CResizableDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CResizableDialog(QWidget* parent = nullptr);
    ~CResizableDialog() override;

    // Derived dialogs call this first once their controls exist, then anchor them.
    virtual bool OnInitDialog();
    void AnchorControl(QWidget* control, CAnchor topLeft, CAnchor bottomRight = ANCHOR_NONE);
    void SetGripVisible(bool visible);
    bool IsGripVisible() const { return m_gripVisible; }
    QRect GripRect() const;

    // Null names: "ResizableDialogs" and RuntimeClassName. Applies the stored place at once.
    void EnablePlacementSaving(const QString& section = {}, const QString& entry = {});
    void LoadPlacement();
    // The name of the dialog's own class ("CAlbumsDlg"), also for a class declared without Q_OBJECT.
    QString RuntimeClassName() const;
    void SavePlacement();

    // Moves every anchored control to where its anchors put it for the current size.
    void ArrangeAnchors();
    static int AnchorPosition(int percent, int size) { return percent * size / 100; }

    bool m_minTrackSizeEnabled = true;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    struct Record
    {
        QPointer<QWidget> control;
        bool redrawOnMove = false;
        CAnchor topLeft;
        CAnchor bottomRight;
        int leftMargin = 0;
        int topMargin = 0;
        int rightMargin = 0;
        int bottomMargin = 0;
    };

    std::vector<Record> m_anchors;
    bool m_gripVisible = false;
    QSizeGrip* m_grip = nullptr;
    QSize m_minTrackSize;
    bool m_initialised = false;
    bool m_placementSaving = false;
    bool m_placementSaved = false;
    QString m_placementSection;
    QString m_placementEntry;
};
