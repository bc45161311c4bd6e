#include "files/articles.h"

#include <QStringList>

namespace vorlan {

namespace {

bool est_apostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}

// The letter under any accent, in lower case: "É" and "E" + U+0301 give 'e'.
QChar lettre_de_base(QChar c)
{
    const QString d = c.decomposition();
    return (d.isEmpty() ? c : d.at(0)).toLower();
}

// Whether "de" elides before this word. Vowels do, accented or not, and "y"
// before a consonant ("Yves"); "y" before a vowel sounds as a consonant
// ("Yann", "Yacht") and does not. "h" never does on its own: whether it is
// mute (Hector) or aspirated (Hibou, Héron, Hache) no rule of spelling can
// tell, and "de Hibou" reads better than "d'Hibou"; a referee who wants the
// elision writes it in the name ("L'Hirondelle").
bool elide(const QString& mot)
{
    if (mot.isEmpty())
        return false;
    static const QString voyelles = QStringLiteral("aeiouæœ");
    const QChar c = lettre_de_base(mot.at(0));
    if (c == QLatin1Char('y')) {
        // The next letter, past the accents that may follow a bare "Y".
        int k = 1;
        while (k < mot.size() && mot.at(k).category() == QChar::Mark_NonSpacing)
            ++k;
        return k < mot.size() && mot.at(k).isLetter() && !voyelles.contains(lettre_de_base(mot.at(k))) &&
               lettre_de_base(mot.at(k)) != QLatin1Char('y');
    }
    return voyelles.contains(c);
}

// The article a name begins with, and what follows it.
enum class article { aucun, le, la, les, l_elide };

article article_en_tete(const QString& nom, QString& reste)
{
    struct forme {
        const char* texte;
        article a;
    };
    // Longest first, so that "Les " is not read as "Le" + "s ".
    static const forme formes[] = {{"les ", article::les}, {"le ", article::le}, {"la ", article::la}};
    for (const forme& f : formes) {
        const QString t = QString::fromLatin1(f.texte);
        if (nom.size() > t.size() && nom.startsWith(t, Qt::CaseInsensitive)) {
            reste = nom.mid(t.size()).trimmed();
            if (!reste.isEmpty())
                return f.a;
        }
    }
    if (nom.size() > 2 && nom.at(0).toLower() == QLatin1Char('l') && est_apostrophe(nom.at(1))) {
        reste = nom.mid(2); // the apostrophe the referee typed is kept below
        return article::l_elide;
    }
    reste = nom;
    return article::aucun;
}

} // namespace

QString nom_en_phrase(const QString& brut, preposition p)
{
    const QString nom = brut.trimmed();
    if (nom.isEmpty())
        return QStringLiteral("sans nom");
    QString reste;
    const article a = article_en_tete(nom, reste);
    // The contracted forms, one row per article: none, "de", "à".
    switch (a) {
    case article::le:
        return QStringList{QStringLiteral("le "), QStringLiteral("du "), QStringLiteral("au ")}[int(p)] + reste;
    case article::la:
        return QStringList{QStringLiteral("la "), QStringLiteral("de la "), QStringLiteral("à la ")}[int(p)] + reste;
    case article::les:
        return QStringList{QStringLiteral("les "), QStringLiteral("des "), QStringLiteral("aux ")}[int(p)] + reste;
    case article::l_elide:
        return QStringList{QStringLiteral("l"), QStringLiteral("de l"), QStringLiteral("à l")}[int(p)] + nom.at(1) +
               reste;
    case article::aucun:
        break;
    }
    switch (p) {
    case preposition::aucune:
        return nom;
    case preposition::de:
        return (elide(nom) ? QStringLiteral("d'") : QStringLiteral("de ")) + nom;
    case preposition::a:
        return QStringLiteral("à ") + nom;
    }
    return nom;
}

QString de_nom(const QString& nom)
{
    return nom_en_phrase(nom, preposition::de);
}

} // namespace vorlan
