// The numbers the referee's guide shows are the program's: the status line
// of its example, computed on the demo game, and every status line and
// distance it quotes written as the program writes them with a French
// decimal comma.
#include "files/nombre.h"
#include "model/generateur.h"
#include "partie/ligne_etat.h"
#include "partie/partie.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace vorlan;

namespace {

QString lire_guide()
{
    QFile f(QStringLiteral(VORLAN_DONNEES "/../docs/guide.md"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return QString::fromUtf8(f.readAll());
}

// A number of the guide, in the French form: read and written back by the
// program's number writer, it is the same text.
bool forme_du_programme(const QString& texte)
{
    QString point = texte;
    point.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = point.toDouble(&ok);
    return ok && texte_nombre(couper_mille(v), QLatin1Char(',')) == texte;
}

} // namespace

// The example of "Le plateau": Le Requin of the demo after "3 d s s", as the
// window's title shows it on a French desktop.
TEST(guide_nombres, the_status_line_example_is_the_demo_s)
{
    QTemporaryDir t;
    const QDir demo(QStringLiteral(VORLAN_DONNEES "/../examples/demo"));
    for (const QString& nom : demo.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(demo.filePath(nom), t.filePath(nom))) << nom.toStdString();
    generateur g(1);
    partie p(g);
    p.regler_separateur(QLatin1Char(','));
    p.ecrire_journal(false);
    ASSERT_TRUE(p.ouvrir(t.path(), QStringLiteral("cars.txt"), QStringLiteral("decors.txt")));
    ASSERT_TRUE(p.choisir_voiture(1));
    for (char c : {'3', 'd', 's', 's'})
        p.touche(c);
    const zepion& v = p.le_jeu().voitures.Item(1);
    ASSERT_EQ(v.Notes(), "Le Requin");
    const QString ligne = ligne_etat(p.le_jeu(), v.Posx(), v.Posy(), QLatin1Char(','));
    const QString pose = ligne.left(ligne.indexOf(QStringLiteral("°)")) + 2);
    const QString guide = lire_guide();
    EXPECT_TRUE(guide.contains(QStringLiteral("« %1 ").arg(pose))) << pose.toStdString();
    EXPECT_TRUE(ligne.endsWith(QStringLiteral("difficulté = 3"))) << ligne.toStdString();
}

// Every status line ("NOM(x ; y ; cap°)") and every distance ("D=…") the
// guide quotes is in the program's French form: no decimal point, the
// numbers separated by " ; ".
TEST(guide_nombres, every_quoted_number_has_the_program_s_form)
{
    const QString guide = lire_guide();
    int vus = 0;
    static const QRegularExpression etat(QStringLiteral("\\(([-0-9.,]+) ; ([-0-9.,]+) ; ([-0-9.,]+)°\\)"));
    for (auto it = etat.globalMatch(guide); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (int k = 1; k <= 3; ++k) {
            EXPECT_TRUE(forme_du_programme(m.captured(k))) << m.captured(0).toStdString();
            ++vus;
        }
    }
    static const QRegularExpression distance(QStringLiteral("D=([-0-9.,]+)"));
    for (auto it = distance.globalMatch(guide); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        EXPECT_TRUE(forme_du_programme(m.captured(1))) << m.captured(0).toStdString();
        ++vus;
    }
    EXPECT_GE(vus, 4);
    // The forms of a machine set to a decimal point appear only where the
    // guide says they are those.
    static const QRegularExpression ancien(QStringLiteral("\\d\\.\\d+,\\d"));
    for (auto it = ancien.globalMatch(guide); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString autour = guide.mid(std::max<qsizetype>(0, m.capturedStart() - 200), 300);
        EXPECT_TRUE(autour.contains(QStringLiteral("point décimal"))) << m.captured(0).toStdString();
    }
}
