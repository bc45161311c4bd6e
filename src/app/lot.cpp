#include "app/lot.h"

#include "export/image_vue.h"
#include "export/visibles.h"
#include "files/nombre.h"
#include "game/chargement.h"
#include "journal/lire_journal.h"
#include "partie/reprise.h"
#include "view/plateau.h"
#include "view/rendu.h"

#include <QDir>
#include <QLocale>

namespace vorlan {

namespace {

// The factor asked for the view pictures, when this board's pictures would
// exceed the pixel bound at it: the bound and the largest factor that fits.
QString echelle_refusee(double facteur, const repere& image)
{
    const double plus_grande = echelle_maximum(image);
    if (facteur <= plus_grande)
        return {};
    const QLocale fr(QLocale::French, QLocale::France);
    return QStringLiteral("Échelle %1 trop grande pour ce plateau : une image de vue a au plus %2 millions de "
                          "pixels, et ici l'échelle va au plus jusqu'à %3.")
        .arg(fr.toString(facteur, 'g', 6))
        .arg(pixels_maximum_vue / 1'000'000)
        .arg(fr.toString(plus_grande, 'g', 6));
}

} // namespace

resultat executer_lot(const options& o, QStringList& ecrits, QStringList& avertissements)
{
    jeu partie;
    rapport_chargement rapport;
    const resultat r = charger_jeu(o.dossier, o.fichier_voitures, o.fichier_decors, partie, &rapport);
    if (!r)
        return r;
    const QStringList messages = messages_chargement(rapport);
    if (rapport.arretee() && !o.partiel)
        return resultat::echec(messages.join(QLatin1Char('\n'))
                               + QStringLiteral("\nRien n'a été écrit ; avec --partiel, les fichiers des pièces "
                                                "lues sont écrits."));
    avertissements << messages;
    // The positions the window's "Reprendre" gives, unless the start ones are
    // asked for.
    if (!o.depart) {
        const resultat t = reprendre_sans_journal(partie, !o.voitures_nommees);
        if (!t)
            return t;
    }
    plateau p(partie);
    if (!o.image)
        p.budget_pieces = 0; // the view files and pictures use none of the board's piece pictures
    vue_initiale(p, largeur_fenetre_initiale, o.zoom.value_or(1));

    if (o.vues) {
        options_vue images;
        images.image = echelle_initiale(p);
        images.facteur = o.echelle.value_or(1);
        const QString trop = echelle_refusee(images.facteur, images.image);
        if (!trop.isEmpty())
            return resultat::echec(trop);
        // The turn in progress, when the game keeps a journal.
        const journal_lu lu = lire_journal(fichier_journal(partie.dossier));
        if (lu.existe && !lu.evenements.empty())
            images.tour = lu.tour;
        const resultat_visibles v =
            sauver_visibles(partie, p.echelle(), p.Map.background(), separateur_systeme(), {}, images);
        for (const QString& f : v.fichiers + v.images)
            ecrits << partie.chemin(f);
        if (!v.ok())
            return resultat::echec(v.erreurs.join(QLatin1Char('\n')));
    }
    if (o.image) {
        const QString nom = partie.chemin(QStringLiteral("img.bmp"));
        const resultat b = exporter_bmp(p, nom);
        if (!b)
            return b;
        ecrits << nom;
    }
    return resultat::succes();
}

} // namespace vorlan
