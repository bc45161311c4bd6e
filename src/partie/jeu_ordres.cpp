/*
 * Plays written orders on a game phase by phase, reports the contacts and takes phases back. The
 * text is first read against the vehicles' names; the player then sends each command to the partie
 * and gathers the contacts it finds. Poses are saved before a phase moves anything, one set per
 * phase played, and annuler_phase hands back the latest set. The report text takes its contacts
 * from the phase report but its poses from the game.
 */
#include "partie/jeu_ordres.h"

#include "files/nombre.h"
#include "game/jeu.h"
#include "partie/partie.h"

#include <algorithm>

namespace vorlan {

ordres lire_ordres(const QString& texte, const jeu& j)
{
    // Kept in game order, so noms[0] belongs to vehicle 1; an unnamed vehicle still takes its
    // place with an empty string.
    std::vector<std::string> noms;
    for (const zepion& v : j.voitures)
        noms.push_back(v.Notes());
    return lire_ordres(texte, noms);
}

joueur_ordres::joueur_ordres(partie& p, ordres o, int difficulte)
    : partie_(p), ordres_(std::move(o)), difficulte_(difficulte)
{
}

// Round k plays the k-th command of every vehicle that has one, in the order
// of the lines, before any (k+1)-th: each command meets the others where
// they stand at that moment. Each line keeps its own difficulty, as if its
// keys were typed one after the other: the start one, a digit's, or what a
// random spin wrote (which its later phases need).
resultat joueur_ordres::jouer_phase(rapport_phase& r)
{
    if (fini())
        return resultat::echec(QStringLiteral("Tous les ordres sont joués."));
    if (!ordres_.bon())
        return resultat::echec(QStringLiteral("Les ordres ont des fautes : rien n'est joué."));
    const phase_ordres& ph = ordres_.phases[suivante_];
    const jeu& j = partie_.le_jeu();
    std::vector<std::pair<int, position>> avant;
    size_t tours = 0;
    // Every vehicle is checked before the first command is played, so a missing one stops the
    // phase with nothing moved and r untouched.
    for (const ligne_ordres& l : ph.lignes) {
        if (l.vehicule < 1 || l.vehicule > j.voitures.Count())
            return resultat::echec(QStringLiteral("Le véhicule %1 n'est plus dans la partie.").arg(l.vehicule));
        const zepion& v = j.voitures.Item(l.vehicule);
        // The fields of position run heading, y, x, hence this order.
        avant.push_back({l.vehicule, position{v.Angle(), v.Posy(), v.Posx()}});
        // The longest line sets the number of rounds. Lines of 3 and 1 commands play as A1, B1,
        // A2, A3.
        tours = std::max(tours, l.commandes.size());
    }
    r = rapport_phase{};
    r.phase = ph.numero;
    for (const ligne_ordres& l : ph.lignes)
        r.vehicules.push_back(l.vehicule);
    std::vector<int> difficultes(ph.lignes.size(), difficulte_);
    for (size_t k = 0; k < tours; ++k)
        for (size_t n = 0; n < ph.lignes.size(); ++n) {
            const ligne_ordres& l = ph.lignes[n];
            if (k >= l.commandes.size())
                continue;
            const ordre& o = l.commandes[k];
            // Zero means that the command sets no difficulty, and the line's current one goes on.
            if (o.difficulte)
                difficultes[n] = o.difficulte;
            const resultat jr = partie_.jouer_ordre(l.vehicule, o, difficultes[n], ph.numero, l.ligne);
            if (!jr)
                return jr;
            difficultes[n] = partie_.le_jeu().difficulte;
            // The partie's contacts belong to the vehicle it names; they are taken only when that
            // is the one just played.
            if (partie_.vehicule_contacts() == l.vehicule)
                for (const piece_touchee& t : partie_.contacts())
                    r.contacts.push_back({ph.numero, static_cast<int>(k) + 1, l.vehicule, t});
        }
    // avant_ and suivante_ advance together, so the last saved set is that of the last phase
    // played.
    avant_.push_back(std::move(avant));
    ++suivante_;
    // The board shows every contact of the phase, not only the last move's.
    std::vector<std::pair<int, piece_touchee>> marques;
    // A wall touched by commands 1 and 3 of a vehicle gives two entries in the report but a single
    // mark.
    for (const contact_ordre& c : r.contacts)
        if (std::find(marques.begin(), marques.end(), std::make_pair(c.vehicule, c.touche)) == marques.end())
            marques.push_back({c.vehicule, c.touche});
    partie_.marquer_contacts(std::move(marques));
    return resultat::succes();
}

// Appends to r without clearing it. On a failure, the reports of the phases already played stay in
// r and those phases stay played.
resultat joueur_ordres::jouer_tout(std::vector<rapport_phase>& r)
{
    while (!fini()) {
        rapport_phase p;
        if (resultat e = jouer_phase(p); !e)
            return e;
        r.push_back(std::move(p));
    }
    return resultat::succes();
}

resultat joueur_ordres::annuler_phase()
{
    if (avant_.empty())
        return resultat::echec(QStringLiteral("Aucune phase jouée à annuler."));
    const resultat r = partie_.remettre_phase(phase_annulable(), avant_.back());
    if (!r)
        return r;
    // Only a successful return drops the saved poses; after a refusal the phase can still be
    // undone.
    avant_.pop_back();
    --suivante_;
    return r;
}

QString texte_rapport(const jeu& j, const rapport_phase& r, QChar sep)
{
    QStringList l;
    l << QStringLiteral("Phase %1").arg(r.phase);
    for (int v : r.vehicules) {
        const QString nom = QString::fromStdString(nom_vehicule(j, v));
        // Read at the time of the call, so the text must be made before another phase moves the
        // vehicles.
        const zepion& z = j.voitures.Item(v);
        l << QStringLiteral("%1 : x = %2, y = %3, cap %4°")
                 .arg(nom, texte_nombre(arrondir_pouces(z.Posx()), sep), texte_nombre(arrondir_pouces(z.Posy()), sep),
                      texte_nombre(arrondir_degres(z.Angle()), sep));
        bool un = false;
        for (const contact_ordre& c : r.contacts)
            if (c.vehicule == v) {
                // The two texts go in through one arg call, so a "%1" inside a vehicle's name is
                // not taken for a place to fill.
                l << QStringLiteral("  phase %1, commande %2 : %3 touche %4")
                         .arg(c.phase)
                         .arg(c.commande)
                         .arg(nom, QString::fromStdString(nom_touche(j, c.touche)));
                un = true;
            }
        if (!un)
            l << QStringLiteral("  aucun contact");
    }
    return l.join(QLatin1Char('\n'));
}

} // namespace vorlan
