#pragma once

#include <QStringList>

// Collects the app's log lines (category "kovira") while it exists. The category is off by
// default; a capture switches it on for its lifetime and back as it was afterwards.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return m_lines; }
    int count(const QString& line) const { return int(m_lines.count(line)); }
    bool anyStartsWith(const QString& prefix) const;
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
    bool m_wasEnabled = false;
};
