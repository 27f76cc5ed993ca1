/*
 * Formats the message once, for what(), and stores where the check failed; the object pointer is
 * kept as given, never dereferenced here.
 */
#include "ui/skin/ParameterAssertionFailure.h"

ParameterAssertionFailure::ParameterAssertionFailure(const QString& method, const void* object, const QString& file,
                                                     int line, const QString& condition)
    : std::logic_error(QStringLiteral("Invalid parameter not satisfying: %1").arg(condition).toStdString()),
      m_method(method), m_object(object), m_file(file), m_line(line)
{
}
