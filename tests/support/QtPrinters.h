#pragma once

#include <QDateTime>
#include <QString>

#include <ostream>

// Readable GoogleTest failure output for the Qt types the tests compare.
inline void PrintTo(const QString& value, std::ostream* out)
{
    *out << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QDateTime& value, std::ostream* out)
{
    *out << value.toString(Qt::ISODate).toStdString();
}
