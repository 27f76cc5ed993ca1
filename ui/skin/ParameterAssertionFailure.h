#pragma once

#include <QString>

#include <stdexcept>

// A drawing method met a parameter it cannot draw with (a view with no colour to fill with). Thrown out of the
// method, it ends that drawing pass; the paint event catches it, so the window stays up.
class ParameterAssertionFailure : public std::logic_error
{
public:
    ParameterAssertionFailure(const QString& method, const void* object, const QString& file, int line,
                              const QString& condition);

    const QString& method() const { return m_method; }
    const void* object() const { return m_object; }
    const QString& file() const { return m_file; }
    int line() const { return m_line; }
    // "Invalid parameter not satisfying: <condition>"
    QString description() const { return QString::fromUtf8(what()); }

private:
    QString m_method;
    const void* m_object;
    QString m_file;
    int m_line;
};
