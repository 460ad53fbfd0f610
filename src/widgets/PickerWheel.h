#pragma once

#include "frame/Palette.h"

#include <QPointF>
#include <QStringList>
#include <QWidget>

#include <functional>

class QVariantAnimation;

// One column of a phone's picker: a wheel of text rows with the chosen row in the middle.
// It turns by dragging (mouse or finger; a flick carries on by its speed), by tapping a row
// above or below the middle, by the mouse wheel and by the arrow keys, and always comes to
// rest on a row.
//
// The chosen row changes the moment the gesture ends (release, tap, notch, key), and the
// change is reported then; the wheel's glide to it is decoration and changes nothing.
class PickerWheel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickerWheel)

public:
    // Five whole rows fill the panel: the chosen one and two on either side.
    static constexpr int kVisibleRows = 5;
    static constexpr int kRowHeight = Metrics::pickerHeight / kVisibleRows;
    static constexpr int kGlideMs = 250;

    explicit PickerWheel(QWidget* parent = nullptr);
    ~PickerWheel() override;

    // Replaces the rows; the chosen row stays when it still exists, else row 0 is chosen.
    void setTitles(const QStringList& titles);
    const QStringList& titles() const { return m_titles; }
    int count() const { return int(m_titles.size()); }

    // -1 when the wheel has no rows.
    int selectedRow() const { return m_selected; }
    QString selectedTitle() const;
    // Chooses row (clamped to the rows there are) without reporting it, as code does.
    void selectRow(int row, bool animated);
    // Turns to row as a user's gesture does: chooses it and reports it when it changed.
    void turnToRow(int row);
    // Called with the new row after each change made by the user.
    void setRowSelectedHandler(std::function<void(int row)> handler) {
        m_rowSelected = std::move(handler);
    }

    // The row drawn at y (in the wheel's coordinates), or -1 where there is none.
    int rowAt(qreal y) const;
    // How far the wheel shows itself turned, in rows (fractional while it moves).
    qreal shownPosition() const { return m_offset / kRowHeight; }
    bool isGliding() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void press(QPointF position, quint64 timestamp);
    void move(QPointF position, quint64 timestamp);
    void release(QPointF position, quint64 timestamp);
    void choose(int row);
    void glideTo(int row, bool animated);
    qreal maxOffset() const;
    int clampedRow(int row) const;

    QStringList m_titles;
    int m_selected = -1;
    qreal m_offset = 0; // pixels the wheel is turned from row 0 in the middle
    std::function<void(int)> m_rowSelected;
    QVariantAnimation* m_glide;

    // The gesture in progress.
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPosition;
    qreal m_pressOffset = 0;
    qreal m_lastY = 0;
    quint64 m_lastTimestamp = 0;
    qreal m_velocity = 0; // pixels of offset per millisecond
    int m_wheelRemainder = 0;
};
