#include "journal/phrases.h"

#include "files/nombre.h"
#include "journal/lire_journal.h"
#include "model/pi.h"

#include <cmath>

namespace vorlan {

namespace {

// Cut for display as everywhere in the program: thousandths of an inch,
// hundredths of a degree, towards minus infinity.
QString pouces(double v, QChar sep)
{
    return texte_nombre(couper_mille(v), sep);
}

QString degres(double radians, QChar sep)
{
    return texte_nombre(couper_degres(radians), sep);
}

QString point(double x, double y, QChar sep)
{
    return QLatin1Char('(') + pouces(x, sep) + QLatin1String(" ; ") + pouces(y, sep) + QLatin1Char(')');
}

QString qui(const piece_journal& p)
{
    const bool voiture = p.genre == genre_piece::voiture;
    if (p.nom.empty())
        return (voiture ? QStringLiteral("Véhicule ") : QStringLiteral("Décor ")) + QString::number(p.index);
    return QString::fromStdString(p.nom) + (voiture ? QStringLiteral(" (véhicule ") : QStringLiteral(" (décor "))
           + QString::number(p.index) + QLatin1Char(')');
}

QString ou(const piece_journal& p, QChar sep)
{
    return point(p.pose.x, p.pose.y, sep) + QLatin1String(", cap ") + degres(p.pose.a, sep) + QChar(0xB0);
}

QString f(const std::string& s)
{
    return QStringLiteral("« %1 »").arg(QString::fromStdString(s));
}

QString pluriel(int n, const char* mot)
{
    return QStringLiteral("%1 %2%3").arg(n).arg(QString::fromUtf8(mot)).arg(n > 1 ? QStringLiteral("s") : QString());
}

QString corps(const evenement& e, QChar sep)
{
    switch (e.type) {
    case type_evenement::debut: {
        const etat_journal& g = *e.etat();
        return QStringLiteral("Début de séance le %1, tour %2 : %3 lus dans %4, %5 dans %6.")
            .arg(date(e.quand))
            .arg(g.tour)
            .arg(pluriel(static_cast<int>(g.voitures.size()), "véhicule"), f(g.fichier),
                 pluriel(static_cast<int>(g.decors.size()), "décor"), f(g.fichier_decors));
    }
    case type_evenement::chargement: {
        const etat_journal& g = *e.etat();
        return QStringLiteral("Chargement de %1 : %2 à leurs positions enregistrées.")
            .arg(f(g.fichier), pluriel(static_cast<int>(g.voitures.size()), "véhicule"));
    }
    case type_evenement::manoeuvre: {
        const mouvement& m = *e.mvt();
        const QString nom = m.legende.empty() ? QString::fromStdString(m.commande) : QString::fromStdString(m.legende);
        return qui(m.piece) + QLatin1String(" : ") + nom + QStringLiteral(", difficulté ") + QString::number(m.difficulte)
               + QLatin1String(" ; arrive en ") + ou(m.piece, sep) + QLatin1Char('.');
    }
    case type_evenement::glisser:
        return qui(e.mvt()->piece) + QStringLiteral(" glissé à la souris jusqu'en ") + ou(e.mvt()->piece, sep)
               + QLatin1Char('.');
    case type_evenement::pivoter:
        return qui(e.mvt()->piece) + QStringLiteral(" tourné à la souris : ") + ou(e.mvt()->piece, sep)
               + QLatin1Char('.');
    case type_evenement::annuler:
        return qui(e.mvt()->piece) + QStringLiteral(" : mouvement annulé, de retour en ") + ou(e.mvt()->piece, sep)
               + QLatin1Char('.');
    case type_evenement::refaire:
        return qui(e.mvt()->piece) + QStringLiteral(" : mouvement refait, de nouveau en ") + ou(e.mvt()->piece, sep)
               + QLatin1Char('.');
    case type_evenement::des:
        return QStringLiteral("Lancer de dés : %1").arg(QString::fromStdString(std::get<lancer_des>(e.donnees).ligne));
    case type_evenement::tir: {
        const tir_journal& t = std::get<tir_journal>(e.donnees);
        return QStringLiteral("Tir de %1 vers %2, demi-ouverture %3° : %4, %5.")
            .arg(point(t.t.X1, t.t.Y1, sep), point(t.t.X2, t.t.Y2, sep), degres(std::fabs(t.t.S), sep),
                 t.garde ? QStringLiteral("gardé") : QStringLiteral("non gardé"),
                 t.autre ? QStringLiteral("un autre tir suit") : QStringLiteral("pas d'autre tir"));
    }
    case type_evenement::sauvegarde: {
        const ecriture_journal& w = std::get<ecriture_journal>(e.donnees);
        const QString quoi = w.quoi == quoi_sauve::voitures ? QStringLiteral("véhicules") : QStringLiteral("décors");
        if (w.reussi)
            return QStringLiteral("Sauvegarde des %1 dans %2.").arg(quoi, f(w.fichier));
        return QStringLiteral("Échec de la sauvegarde des %1 dans %2.").arg(quoi, f(w.fichier));
    }
    case type_evenement::vues: {
        const ecriture_journal& w = std::get<ecriture_journal>(e.donnees);
        if (w.reussi)
            return QStringLiteral("Vues des véhicules écrites (%1).").arg(pluriel(w.nombre, "fichier"));
        return QStringLiteral("Échec de l'écriture des vues des véhicules.");
    }
    case type_evenement::image: {
        const ecriture_journal& w = std::get<ecriture_journal>(e.donnees);
        if (w.reussi)
            return QStringLiteral("Image du plateau exportée dans %1.").arg(f(w.fichier));
        return QStringLiteral("Échec de l'export de l'image du plateau dans %1.").arg(f(w.fichier));
    }
    case type_evenement::tour:
        return QStringLiteral("Début du tour %1.").arg(std::get<marque_tour>(e.donnees).numero);
    case type_evenement::reprise: {
        const reprise_journal& p = std::get<reprise_journal>(e.donnees);
        QString t = QStringLiteral("Positions reprises du journal : %1").arg(pluriel(p.deplacements, "déplacement"));
        if (p.dernier != 0)
            t += QStringLiteral(", le dernier le %1 à %2").arg(date(p.dernier), heure(p.dernier));
        return t + QLatin1Char('.');
    }
    case type_evenement::fin:
        return QStringLiteral("Fin de séance.");
    }
    return {};
}

} // namespace

QString phrase(const evenement& e, QChar separateur)
{
    return heure(e.quand) + QLatin1String("  ") + corps(e, separateur);
}

QStringList phrases_tour(const journal_lu& journal, int tour, QChar separateur)
{
    QStringList r;
    if (tour < 0 || tour >= static_cast<int>(journal.tours.size()))
        return r;
    const tour_journal& t = journal.tours[static_cast<std::size_t>(tour)];
    r.reserve(t.fin - t.premier);
    for (int k = t.premier; k < t.fin; ++k)
        r.push_back(phrase(journal.evenements[static_cast<std::size_t>(k)], separateur));
    return r;
}

} // namespace vorlan
