#pragma once

// Helpers for the loader tests: raw bytes written to a file.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace vorlan::test {

inline void ecrire(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << chemin.toStdString();
    ASSERT_EQ(f.write(octets), octets.size());
}

} // namespace vorlan::test
