// A piece's name inside a French sentence.
#include "files/articles.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorlan {
namespace {

struct cas_nom {
    QString nom, de, a, seul;
};

TEST(nom_en_phrase, table)
{
    const std::vector<cas_nom> table = {
        // The article the name begins with, contracted after "de" and "à".
        {"Le Requin", "du Requin", "au Requin", "le Requin"},
        {"La Mouche", "de la Mouche", "à la Mouche", "la Mouche"},
        {"Les Loups", "des Loups", "aux Loups", "les Loups"},
        {"L'Épervier", "de l'Épervier", "à l'Épervier", "l'Épervier"},
        {"L\u2019Épervier", "de l\u2019Épervier", "à l\u2019Épervier", "l\u2019Épervier"},
        {"Les Écureuils", "des Écureuils", "aux Écureuils", "les Écureuils"},
        {"Le 4L", "du 4L", "au 4L", "le 4L"},
        // Any case of the article; the rest of the name as it is written.
        {"LE REQUIN", "du REQUIN", "au REQUIN", "le REQUIN"},
        {"la mouche", "de la mouche", "à la mouche", "la mouche"},
        {"l'aigle", "de l'aigle", "à l'aigle", "l'aigle"},
        {"Le  Requin ", "du Requin", "au Requin", "le Requin"},
        // A bare name: "d'" before a vowel, accented or not, any case.
        {"Brutus", "de Brutus", "à Brutus", "Brutus"},
        {"Écho", "d'Écho", "à Écho", "Écho"},
        {"E\u0301cho", "d'E\u0301cho", "à E\u0301cho", "E\u0301cho"},
        {"Alpha", "d'Alpha", "à Alpha", "Alpha"},
        {"ours", "d'ours", "à ours", "ours"},
        {"Île", "d'Île", "à Île", "Île"},
        {"Œil", "d'Œil", "à Œil", "Œil"},
        {"Ulysse", "d'Ulysse", "à Ulysse", "Ulysse"},
        // "y" elides before a consonant only, "h" never.
        {"Yves", "d'Yves", "à Yves", "Yves"},
        {"Yann", "de Yann", "à Yann", "Yann"},
        {"Hibou", "de Hibou", "à Hibou", "Hibou"},
        {"Le Hibou", "du Hibou", "au Hibou", "le Hibou"},
        {"L'Hirondelle", "de l'Hirondelle", "à l'Hirondelle", "l'Hirondelle"},
        // Words that only look like an article stay bare.
        {"Lea", "de Lea", "à Lea", "Lea"},
        {"Lesbos", "de Lesbos", "à Lesbos", "Lesbos"},
        {"Le", "de Le", "à Le", "Le"},
        {"Les ", "de Les", "à Les", "Les"},
        {"L'", "de L'", "à L'", "L'"},
        {"Lola", "de Lola", "à Lola", "Lola"},
        {"D'Artagnan", "de D'Artagnan", "à D'Artagnan", "D'Artagnan"},
        {"4x4", "de 4x4", "à 4x4", "4x4"},
        {" Brutus", "de Brutus", "à Brutus", "Brutus"},
        // A piece without a name still reads.
        {"", "sans nom", "sans nom", "sans nom"},
        {"  ", "sans nom", "sans nom", "sans nom"},
    };
    for (const cas_nom& c : table) {
        EXPECT_EQ(de_nom(c.nom), c.de) << c.nom.toStdString();
        EXPECT_EQ(nom_en_phrase(c.nom, preposition::de), c.de) << c.nom.toStdString();
        EXPECT_EQ(nom_en_phrase(c.nom, preposition::a), c.a) << c.nom.toStdString();
        EXPECT_EQ(nom_en_phrase(c.nom), c.seul) << c.nom.toStdString();
    }
}

} // namespace
} // namespace vorlan
