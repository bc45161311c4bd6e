/*
 * Turns the board into files in the game's folder, either one bitmap or the view files with their
 * pictures, and answers with a bilan listing the paths and a legend. Both exports go through the
 * partie, which is told the outcome before a failed write is returned.
 */
#include "travaux/exports.h"

#include "export/image_vue.h"
#include "export/visibles.h"
#include "journal/lire_journal.h"
#include "partie/partie.h"
#include "view/rendu.h"
#include "view/plateau.h"

#include <QLocale>

namespace vorlan {

bilan exporter_image(partie& p, plateau& vue)
{
    bilan b;
    const QString nom = QStringLiteral("img.bmp");
    const QString chemin = p.le_jeu().chemin(nom);
    const resultat r = exporter_bmp(vue, chemin);
    // Noted ahead of the test below, so that a failed write is noted too, with r.ok false.
    p.noter_image(nom, r.ok);
    if (!r)
        return b.echouer(r.message);
    b.ecrits << chemin;
    b.legende = QStringLiteral("img.bmp écrit (%1 × %2)").arg(vue.Map.pixel_width()).arg(vue.Map.pixel_height());
    return b;
}

std::optional<int> tour_connu(const partie& p)
{
    if (p.journal().ouvert())
        return p.journal().tour();
    // With no journal open, the turn comes from the file on disk; one that exists but holds no
    // event gives no turn.
    const journal_lu lu = lire_journal(fichier_journal(p.le_jeu().dossier));
    if (lu.existe && !lu.evenements.empty())
        return lu.tour;
    return std::nullopt;
}

namespace {

// Empty when the view pictures fit their pixel bound at `facteur`;
// otherwise the bound and the largest factor that fits this board.
QString echelle_refusee(double facteur, const repere& image)
{
    const double plus_grande = echelle_maximum(image);
    // A factor equal to the largest is accepted.
    if (facteur <= plus_grande)
        return {};
    const QLocale fr(QLocale::French, QLocale::France);
    return QStringLiteral("Échelle %1 trop grande pour ce plateau : une image de vue a au plus %2 millions de "
                          "pixels, et ici l'échelle va au plus jusqu'à %3.")
        .arg(fr.toString(facteur, 'g', 6))
        .arg(pixels_maximum_vue / 1'000'000)
        .arg(fr.toString(plus_grande, 'g', 6));
}

QString legende_vues(int fichiers, int images)
{
    // French keeps the singular for 0 as well as 1, hence the test on more than one: 0 gives "0
    // fichier", 2 gives "2 fichiers".
    QString texte = (fichiers > 1 ? QStringLiteral("%1 fichiers de vue écrits (vl_*.txt)")
                                  : QStringLiteral("%1 fichier de vue écrit (vl_*.txt)"))
                        .arg(fichiers);
    if (images > 0)
        texte += (images > 1 ? QStringLiteral(" et %1 images de vue (vl_*.png)")
                             : QStringLiteral(" et %1 image de vue (vl_*.png)"))
                     .arg(images);
    return texte;
}

} // namespace

bilan ecrire_vues(partie& p, const plateau& vue, const options_vues& o)
{
    bilan b;
    options_vue images;
    images.image = echelle_initiale(vue);
    images.facteur = o.facteur;
    // Needs the scale set just above, and comes before sauver_visibles so that a refusal writes
    // and notes nothing.
    if (const QString trop = echelle_refusee(images.facteur, images.image); !trop.isEmpty())
        return b.echouer(trop);
    images.tour = tour_connu(p);
    images.progres = o.progres;
    jeu& j = p.le_jeu();
    const resultat_visibles r =
        sauver_visibles(j, vue.echelle(), vue.Map.background(), p.separateur(), o.titre, images);
    p.noter_vues(static_cast<int>(r.fichiers.size()), r.ok());
    // Filled before the errors are looked at: when some views fail, the bilan still lists the
    // files reported as written.
    for (const QString& f : r.fichiers + r.images)
        b.ecrits << j.chemin(f);
    if (!r.ok())
        return b.echouer(r.erreurs.join(QLatin1Char('\n')));
    b.legende = legende_vues(static_cast<int>(r.fichiers.size()), static_cast<int>(r.images.size()));
    return b;
}

} // namespace vorlan
