#pragma once

#include "files/config.h"
#include "files/pieces.h"
#include "files/tirs.h"
#include "model/collection.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <vector>

namespace vorlan::fuzz {

// The game-file readers and writers seen as functions of bytes, so that the
// harnesses do not depend on how the files layer reaches the disk.
lecture_pieces voitures_de(const QByteArray& octets, voitures& dest);
lecture_pieces decors_de(const QByteArray& octets, decors& dest);
bool config_de(const QByteArray& octets, config& lu, QString& erreur);
std::vector<tir> tirs_de(const QByteArray& octets);

QByteArray octets_voitures(const voitures& source, QChar separateur);
QByteArray octets_decors(const decors& source, QChar separateur);

} // namespace vorlan::fuzz
