#include "journal/recuperation.h"

#include "journal/curseur_replay.h"
#include "journal/journal_ecrivain.h"
#include "journal/lire_journal.h"

#include <algorithm>

namespace vorlan {

namespace {

bool memes_noms(const std::vector<piece_journal>& a, const std::vector<piece_journal>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].nom != b[i].nom)
            return false;
    return true;
}

QString concordance(const std::vector<piece_journal>& journal, const collection& lus, bool voitures)
{
    const QString quoi = voitures ? QStringLiteral("véhicule") : QStringLiteral("décor");
    if (static_cast<int>(journal.size()) != lus.Count())
        return QStringLiteral("le journal compte %1 %2s et les fichiers lus %3")
            .arg(journal.size())
            .arg(quoi)
            .arg(lus.Count());
    for (std::size_t i = 0; i < journal.size(); ++i) {
        const std::string& nom = lus.Item(static_cast<int>(i) + 1).Notes();
        if (journal[i].nom != nom)
            return QStringLiteral("le %1 %2 s'appelle « %3 » dans le journal et « %4 » dans les fichiers lus")
                .arg(quoi)
                .arg(i + 1)
                .arg(QString::fromStdString(journal[i].nom), QString::fromStdString(nom));
    }
    return {};
}

// A fresh piece with the same make-up as p: same pose, size, names and skid
// values, an empty history.
zepion sans_historique(const zepion& p)
{
    zepion n = p;
    n.oublier_historique();
    return n;
}

void placer(zepion& p, const position& pose)
{
    p.set_Posx(pose.x);
    p.set_Posy(pose.y);
    p.set_Angle(pose.a); // recorded from a normalised heading, which set_Angle keeps
}

} // namespace

QString recuperation::question() const
{
    const QString combien = deplacements == 1 ? QStringLiteral("1 déplacement")
                                               : QStringLiteral("%1 déplacements").arg(deplacements);
    QString q = QStringLiteral("Le journal a noté %1 après la dernière sauvegarde, le dernier le %2 à %3.")
                    .arg(combien, date(dernier), heure(dernier));
    if (lignes_perdues == 1)
        q += QStringLiteral(" 1 ligne endommagée ne peut pas être reprise : ce qu'elle notait est perdu.");
    else if (lignes_perdues > 1)
        q += QStringLiteral(" %1 lignes endommagées ou qui suivent un dommage ne peuvent pas être reprises : ce "
                            "qu'elles notaient est perdu.")
                 .arg(lignes_perdues);
    return q + QStringLiteral("\nReprendre les positions où le journal les a laissées ?");
}

recuperation analyser(const journal_lu& journal, const voitures& v, const decors& d)
{
    recuperation r;
    const auto& ev = journal.evenements;
    const int n = static_cast<int>(ev.size());
    // The last save point of the vehicles and of the scenery: moves after it
    // count. A save set aside still wrote its file, so it stays one.
    int sv = -1, sd = -1;
    const etat_journal* pieces = nullptr;
    for (int k = 0; k < n; ++k) {
        const evenement& e = ev[static_cast<std::size_t>(k)];
        if (const etat_journal* g = e.etat()) {
            pieces = g;
            if (e.type == type_evenement::chargement)
                sv = k;
            else if (e.type == type_evenement::debut && !g->reprise)
                sv = sd = k;
        } else if (e.type == type_evenement::sauvegarde) {
            const auto& w = std::get<ecriture_journal>(e.donnees);
            if (w.reussi)
                (w.quoi == quoi_sauve::voitures ? sv : sd) = k;
        }
    }
    // The moves, in file order: each vehicle command, each gesture once,
    // each take-up from an event (it sets every piece); nothing set aside.
    for (int k = std::min(sv, sd) + 1; k < n; ++k) {
        const evenement& e = ev[static_cast<std::size_t>(k)];
        if (e.ecarte)
            continue;
        bool apres = false; // a move after its save point
        bool compte = false; // and the first event of it
        if (const mouvement* m = e.mvt()) {
            apres = k > (m->piece.genre == genre_piece::voiture ? sv : sd);
            compte = apres && e.debut_geste == k;
        } else if (e.type == type_evenement::reprise && e.etat()) {
            apres = compte = k > sv || k > sd;
        } else if (e.type == type_evenement::phase) {
            apres = compte = k > sv;
        }
        if (compte)
            ++r.deplacements;
        if (apres)
            r.dernier = e.quand;
    }
    // What damage took away after the save point.
    const int depuis = std::min(sv, sd) >= 0 ? ev[static_cast<std::size_t>(std::min(sv, sd))].ligne : 0;
    for (const dommage& x : journal.dommages)
        if (x.ligne > depuis)
            r.lignes_perdues += 1 + x.lignes_ignorees;
    if (!pieces) {
        r.raison = QStringLiteral("Le journal ne connaît aucun pion.");
        return r;
    }
    QString pourquoi = concordance(pieces->voitures, v, true);
    if (pourquoi.isEmpty())
        pourquoi = concordance(pieces->decors, d, false);
    r.concorde = pourquoi.isEmpty();
    if (!r.concorde)
        r.raison = QStringLiteral("Les positions du journal ne peuvent pas être reprises : %1.").arg(pourquoi);
    return r;
}

resultat appliquer(const journal_lu& journal, voitures& v, decors& d)
{
    const recuperation a = analyser(journal, v, d);
    if (!a.concorde)
        return {false, a.raison};

    // Where each history starts: a start that took nothing up, or a "&Load"
    // for the vehicles (it reads them anew). A start that took the journal
    // up carries the histories on when its pieces are those before it.
    const auto& ev = journal.evenements;
    std::size_t debut[2] = {0, 0};
    const etat_journal* precedent = nullptr;
    for (std::size_t k = 0; k < ev.size(); ++k) {
        const etat_journal* g = ev[k].etat();
        if (!g || ev[k].ecarte)
            continue;
        if (ev[k].type == type_evenement::reprise) {
            // A take-up from an event carries the histories on: what it set
            // aside is left out of them below.
            precedent = g;
            continue;
        }
        if (ev[k].type == type_evenement::chargement) {
            debut[0] = k;
        } else {
            const bool suite = g->reprise && precedent;
            if (!suite || !memes_noms(precedent->voitures, g->voitures))
                debut[0] = k;
            if (!suite || !memes_noms(precedent->decors, g->decors))
                debut[1] = k;
        }
        precedent = g;
    }

    std::vector<zepion> neufs[2];
    collection* lus[2] = {&v, &d};
    for (int c = 0; c < 2; ++c) {
        for (const zepion& p : *lus[c])
            neufs[c].push_back(sans_historique(p));
        // The poses at the start of the history, then every step since.
        for (std::size_t k = debut[c]; k < ev.size(); ++k) {
            const evenement& e = ev[k];
            if (e.ecarte)
                continue;
            if (const etat_journal* g = e.etat()) {
                const auto& pieces = c == 0 ? g->voitures : g->decors;
                if (pieces.size() == neufs[c].size())
                    for (std::size_t i = 0; i < pieces.size(); ++i)
                        placer(neufs[c][i], pieces[i].pose);
                continue;
            }
            // An undone phase: each of its vehicles pushes the pose the phase
            // had left it at, then stands where it was before the phase.
            if (const phase_annulee* ph = std::get_if<phase_annulee>(&e.donnees)) {
                if (c != 0)
                    continue;
                for (const mouvement& pm : ph->vehicules) {
                    const auto i = static_cast<std::size_t>(pm.piece.index - 1);
                    if (i >= neufs[0].size())
                        continue;
                    for (const position& avant : pm.empiles) {
                        placer(neufs[0][i], avant);
                        neufs[0][i].memo_position();
                    }
                    placer(neufs[0][i], pm.piece.pose);
                }
                continue;
            }
            const mouvement* m = e.mvt();
            if (!m || (m->piece.genre == genre_piece::voiture) != (c == 0))
                continue;
            const auto i = static_cast<std::size_t>(m->piece.index - 1);
            if (i >= neufs[c].size())
                continue;
            zepion& p = neufs[c][i];
            for (const position& avant : m->empiles) {
                placer(p, avant);
                p.memo_position();
            }
            if (e.type == type_evenement::annuler)
                p.undo();
            else if (e.type == type_evenement::refaire)
                p.redo();
            placer(p, m->piece.pose);
        }
    }
    // A take-up never starts from poses older than the newest save: when
    // damage lies between the last state the journal lists and that save,
    // the journal does not know the poses the save wrote, so a piece that
    // did not move after it keeps the pose read (the saved file, which the
    // opening reads first).
    for (int c = 0; c < 2; ++c) {
        const int s = derniere_sauvegarde(journal, c == 0);
        if (s < 0 || !poses_inconnues_a(journal, s))
            continue;
        std::vector<bool> bouge(neufs[c].size(), false);
        for (std::size_t k = static_cast<std::size_t>(s) + 1; k < ev.size(); ++k) {
            const evenement& e = ev[k];
            if (e.ecarte)
                continue;
            if (e.etat() && e.type == type_evenement::reprise)
                std::fill(bouge.begin(), bouge.end(), true);
            auto marquer = [&](const mouvement& m) {
                const auto i = static_cast<std::size_t>(m.piece.index - 1);
                if ((m.piece.genre == genre_piece::voiture) == (c == 0) && i < bouge.size())
                    bouge[i] = true;
            };
            if (const mouvement* m = e.mvt())
                marquer(*m);
            if (const phase_annulee* ph = std::get_if<phase_annulee>(&e.donnees))
                for (const mouvement& m : ph->vehicules)
                    marquer(m);
        }
        for (std::size_t i = 0; i < neufs[c].size(); ++i)
            if (!bouge[i])
            {
                const zepion& lu = lus[c]->Item(static_cast<int>(i) + 1);
                placer(neufs[c][i], position{.a = lu.Angle(), .y = lu.Posy(), .x = lu.Posx()});
            }
    }
    for (int c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < neufs[c].size(); ++i)
            lus[c]->Item(static_cast<int>(i) + 1) = std::move(neufs[c][i]);
    return {};
}

int derniere_sauvegarde(const journal_lu& journal, bool vehicules)
{
    int s = -1;
    const auto& ev = journal.evenements;
    for (int k = 0; k < static_cast<int>(ev.size()); ++k) {
        const evenement& e = ev[static_cast<std::size_t>(k)];
        if (const etat_journal* g = e.etat()) {
            if ((e.type == type_evenement::chargement && vehicules) || (e.type == type_evenement::debut && !g->reprise))
                s = k;
        } else if (e.type == type_evenement::sauvegarde) {
            const auto& w = std::get<ecriture_journal>(e.donnees);
            if (w.reussi && (w.quoi == quoi_sauve::voitures) == vehicules)
                s = k;
        }
    }
    return s;
}

bool poses_inconnues_a(const journal_lu& journal, int k)
{
    const auto& ev = journal.evenements;
    if (k < 0 || k >= static_cast<int>(ev.size()) || ev[static_cast<std::size_t>(k)].etat())
        return false;
    int depuis = 0; // the line of the last state listed before event k
    for (int i = k - 1; i >= 0 && depuis == 0; --i)
        if (ev[static_cast<std::size_t>(i)].etat() && !ev[static_cast<std::size_t>(i)].ecarte)
            depuis = ev[static_cast<std::size_t>(i)].ligne;
    const int ici = ev[static_cast<std::size_t>(k)].ligne;
    for (const dommage& d : journal.dommages)
        if (d.ligne > depuis && d.ligne < ici)
            return true;
    return false;
}

resultat reprendre_a(journal_ecrivain& j, const journal_lu& journal, int k, voitures& v, decors& d)
{
    const int n = static_cast<int>(journal.evenements.size());
    if (k < 0 || k >= n || journal.evenements[static_cast<std::size_t>(k)].ecarte)
        return {false, QStringLiteral("Cet événement du journal ne peut pas être repris.")};
    if (j.ouvert() && !j.en_seance())
        return {false, QStringLiteral("Le journal n'a pas noté la reprise : elle ne peut venir qu'après le début de "
                                      "la séance.")};
    if (j.ouvert() && (journal.dernier_numero != j.dernier_numero() || j.lignes_en_attente() > 0))
        return {false, QStringLiteral("Le journal a changé depuis sa lecture : il faut le relire avant de reprendre à "
                                      "un de ses événements.")};
    // The journal as it will read once the REPRISE is written: what follows
    // event k set aside, then every piece as it stood right after k.
    journal_lu repris = journal;
    for (std::size_t i = static_cast<std::size_t>(k) + 1; i < repris.evenements.size(); ++i)
        repris.evenements[i].ecarte = true;
    curseur_replay c(journal);
    const etat_pieces& apres = c.aller(k);
    evenement e;
    e.type = type_evenement::reprise;
    e.debut_geste = n;
    etat_journal g;
    g.voitures = apres.voitures;
    g.decors = apres.decors;
    g.depuis = journal.evenements[static_cast<std::size_t>(k)].numero;
    g.ecartes = n - k - 1;
    e.donnees = std::move(g);
    repris.evenements.push_back(std::move(e));
    // Every refusal of the writer's but the disk's is ruled out above, so the
    // pieces change only once the take-up is known to be noted (or waiting).
    if (const resultat a = appliquer(repris, v, d); !a.ok)
        return a;
    return j.reprise_evenement(journal, k, v, d);
}

} // namespace vorlan
