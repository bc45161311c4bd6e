#pragma once

#include <QString>

namespace vorlan {

// A piece's name inside a French sentence, with the article its name begins
// with contracted or elided after "de" or "à": "du Requin", "de l'Épervier",
// "d'Écho", "au Requin", "aux Loups", "à Brutus"; without a preposition the
// article is only put in lower case ("le Requin").
enum class preposition { aucune, de, a };
QString nom_en_phrase(const QString& nom, preposition p = preposition::aucune);

// nom_en_phrase(nom, preposition::de): "Vue " + de_nom(nom) is a title.
QString de_nom(const QString& nom);

} // namespace vorlan
