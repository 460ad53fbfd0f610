#pragma once

#include <QScrollArea>

class QVBoxLayout;

// A scrolling column of sections on the screen's own background, as grouped settings and
// details are shown: each section a white block of rows, the column's margins and gaps set by
// the screen.
class SectionStackView final : public QScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionStackView)

public:
    explicit SectionStackView(QWidget* parent = nullptr);
    ~SectionStackView() override;

    // The column the sections stand in, for its margins, gaps and anything below them.
    QVBoxLayout* column() const { return m_column; }
    // Adds a section (object name "section") at the end of the column; its rows go in the
    // returned layout, without margins or gaps.
    QVBoxLayout* addSection();

private:
    QWidget* m_content;
    QVBoxLayout* m_column;
};
