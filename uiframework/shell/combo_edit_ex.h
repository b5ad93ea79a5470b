// The edit part of a history combo box: the clipboard keys (Ctrl+C, Ctrl+V, Ctrl+Insert, Shift+Insert) act on the
// edit and go no further, and Enter keeps the typed text and announces it (textEntered) instead of letting the
// combo box insert it on its own.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QLineEdit>

class CComboEditEx : public QObject
{
    Q_OBJECT
public:
    explicit CComboEditEx(QObject* parent = nullptr);

    // Filters the keys of `edit` from now on; false when it is already attached or there is no edit.
    bool Attach(QLineEdit* edit);
    bool IsAttached() const { return !m_edit.isNull(); }
    QLineEdit* GetEdit() const { return m_edit; }
    // The text read at the last Enter.
    const QString& GetEnteredText() const { return m_entered; }

signals:
    void textEntered(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QLineEdit> m_edit;
    QString m_entered;
};
