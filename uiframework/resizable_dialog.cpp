/*
 * A dialog base that moves and stretches its controls as it is resized and remembers its place
 * between runs. AnchorControl stores each edge's distance from an anchor point, and ArrangeAnchors
 * applies these distances to the new size on resizes after OnInitDialog. EnablePlacementSaving
 * restores the stored place at once, and done or, failing that, the destructor writes it back.
 */
#include "uiframework/resizable_dialog.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include <QtGui/QResizeEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSizeGrip>
#include <QtWidgets/QStyle>

#include "uiframework/ui_constants.h"
#include "uiframework/ui_profile.h"
#include "uiframework/ui_visual_settings.h"
#include "uiframework/window_placement.h"

namespace {

// The C++ name of the object's own class without anonymous namespaces, as moc spells class names.
QString DynamicClassName(const QObject& object)
{
    const char* mangled = typeid(object).name();
    int status = 0;
    // __cxa_demangle returns malloc memory, hence free as the deleter; if it fails, the mangled
    // name is used.
    const std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                                &std::free);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
    name.remove(QStringLiteral("(anonymous namespace)::"));
    return name;
}

} // namespace

QString CResizableDialog::RuntimeClassName() const
{
    // A class without Q_OBJECT shares its base's meta-object, and so would share its base's stored place with every
    // other such dialog; the C++ type tells them apart. A class with Q_OBJECT keeps the name its entry always had.
    const QString own = QString::fromLatin1(metaObject()->className());
    // Inside a constructor or destructor typeid sees only the class being built or torn down, so
    // the full class name needs a completely constructed object.
    const QString dynamic = DynamicClassName(*this);
    const auto last = [](const QString& name) { return name.mid(name.lastIndexOf(QLatin1String("::")) + 1); };
    return last(dynamic) == last(own) ? own : dynamic;
}

CResizableDialog::CResizableDialog(QWidget* parent)
    : QDialog(parent)
{
    setSizeGripEnabled(false); // our own grip, shown once a control is anchored
}

CResizableDialog::~CResizableDialog()
{
    // Covers a dialog destroyed without passing through done.
    if (m_placementSaving && !m_placementSaved)
        SavePlacement();
}

bool CResizableDialog::OnInitDialog()
{
    setFont(GetUIVisualSettings().m_normalFont);
    if (size().isEmpty())
        adjustSize();
    // The size at this moment becomes the lower limit, so a larger place restored before this call
    // would raise that limit.
    m_minTrackSize = size();
    if (m_minTrackSizeEnabled)
        setMinimumSize(m_minTrackSize);
    m_initialised = true;
    return true;
}

QRect CResizableDialog::GripRect() const
{
    const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return QRect(width() - w, height() - w, w, w);
}

void CResizableDialog::AnchorControl(QWidget* control, CAnchor topLeft, CAnchor bottomRight)
{
    if (!control)
        return;
    // With one anchor for both corners the edges shift equally, so the control moves but keeps its
    // size.
    if (bottomRight == ANCHOR_NONE)
        bottomRight = topLeft;
    Record record;
    record.control = control;
    // Texts that move are repainted at once, as they would otherwise leave traces of their old place.
    record.redrawOnMove = qobject_cast<QLabel*>(control) != nullptr;
    record.topLeft = topLeft;
    record.bottomRight = bottomRight;
    const int w = width();
    const int h = height();
    const QRect r = control->geometry();
    // Margins hold only if the control's geometry and the dialog's size belong together now. If
    // the anchor lies at 400 and the control starts at 300, the margin is -100.
    record.leftMargin = r.left() - AnchorPosition(topLeft.x, w);
    record.topMargin = r.top() - AnchorPosition(topLeft.y, h);
    // Left plus width is used because QRect::right() lies one pixel short of the true edge.
    record.rightMargin = r.left() + r.width() - AnchorPosition(bottomRight.x, w);
    record.bottomMargin = r.top() + r.height() - AnchorPosition(bottomRight.y, h);
    // Anchoring a control again replaces its earlier record, so two records never compete for it.
    std::erase_if(m_anchors, [&](const Record& a) { return a.control == control; });
    m_anchors.push_back(record);
    SetGripVisible(true);
}

void CResizableDialog::SetGripVisible(bool visible)
{
    if (visible == m_gripVisible)
        return;
    m_gripVisible = visible;
    // The grip is created on first need and afterwards only hidden or shown.
    if (visible && !m_grip)
        m_grip = new QSizeGrip(this);
    if (m_grip) {
        m_grip->setGeometry(GripRect());
        m_grip->setVisible(visible);
        m_grip->raise();
    }
}

void CResizableDialog::ArrangeAnchors()
{
    const int w = width();
    const int h = height();
    for (const Record& a : m_anchors) {
        if (!a.control)
            continue;
        // Reverses the sums in AnchorControl: with a margin of -100, an anchor point that has
        // moved from 400 to 500 puts the left edge at 400.
        const int left = AnchorPosition(a.topLeft.x, w) + a.leftMargin;
        const int top = AnchorPosition(a.topLeft.y, h) + a.topMargin;
        const int right = AnchorPosition(a.bottomRight.x, w) + a.rightMargin;
        const int bottom = AnchorPosition(a.bottomRight.y, h) + a.bottomMargin;
        const QRect target(left, top, right - left, bottom - top);
        if (target == a.control->geometry())
            continue;
        a.control->setGeometry(target);
        if (a.redrawOnMove)
            a.control->update();
    }
    if (m_grip) {
        m_grip->setGeometry(GripRect());
        // Keeps the grip above controls that now reach into its corner.
        m_grip->raise();
    }
}

void CResizableDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Before OnInitDialog the controls stay where they were put and only the grip follows the
    // corner.
    if (m_initialised)
        ArrangeAnchors();
    else if (m_grip)
        m_grip->setGeometry(GripRect());
}

void CResizableDialog::EnablePlacementSaving(const QString& section, const QString& entry)
{
    m_placementSection = section.isEmpty() ? QString::fromLatin1(ui::kResizableDialogsSection) : section;
    // Dialogs of one class share an entry unless the caller names one.
    m_placementEntry = entry.isEmpty() ? RuntimeClassName() : entry;
    m_placementSaving = true;
    LoadPlacement();
}

void CResizableDialog::LoadPlacement()
{
    const QString text = CUIProfile::GetProfileString(m_placementSection, m_placementEntry);
    if (text.isEmpty())
        return;
    const QStringList parts = text.split(',');
    // All six fields must be present and numeric, though only the first four are used; otherwise
    // the dialog keeps its current geometry.
    if (parts.size() != 6)
        return;
    int values[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return;
    }
    // The third and fourth numbers are right and bottom edges, not sizes: 100,50,500,350 gives a
    // 400 by 300 dialog at 100,50.
    const QRect rect(values[0], values[1], values[2] - values[0], values[3] - values[1]);
    // Whatever state was stored, the dialog opens normal; a place no screen shows any more is not taken.
    if (!rect.isValid() || !CWindowPlacement::IsOnScreen(rect))
        return;
    setGeometry(rect);
}

void CResizableDialog::SavePlacement()
{
    // For a maximized or minimized dialog the normal rectangle is stored, so the next opening gets
    // a usable size.
    const QRect r = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    const int showCmd = isMinimized() ? SW_SHOWMINIMIZED : isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    const QString text = QString::asprintf("%d,%d,%d,%d,%d,%d", r.left(), r.top(), r.left() + r.width(),
                                           r.top() + r.height(), showCmd, 0);
    CUIProfile::WriteProfileString(m_placementSection, m_placementEntry, text);
    // Stops the destructor from writing a second time.
    m_placementSaved = true;
}

void CResizableDialog::done(int result)
{
    // Saved before QDialog::done hides the dialog and emits finished, whose handlers could alter
    // its geometry.
    if (m_placementSaving)
        SavePlacement();
    QDialog::done(result);
}
