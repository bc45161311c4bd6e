#include "partie/partie.h"

#include "files/nombre.h"
#include "files/pieces.h"
#include "journal/curseur_replay.h"
#include "journal/demarrage.h"
#include "journal/journal_ecrivain.h"
#include "journal/lire_journal.h"
#include "journal/recuperation.h"
#include "journal/temoin_piece.h"
#include "manoeuvres/manoeuvres.h"
#include "manoeuvres/touches.h"
#include "model/point_de_rotation.h"
#include "partie/cap.h"
#include "partie/ligne_etat.h"
#include "partie/reprise.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vorlan {

namespace {

// x, y and heading of every piece, in order.
std::vector<double> poses(const collection& c)
{
    std::vector<double> v;
    for (const zepion& z : c) {
        v.push_back(z.Posx());
        v.push_back(z.Posy());
        v.push_back(z.Angle());
    }
    return v;
}

// Every vehicle's pose, then every scenery piece's.
std::vector<double> toutes_les_poses(const jeu& j)
{
    std::vector<double> v = poses(j.voitures);
    const std::vector<double> d = poses(j.decors);
    v.insert(v.end(), d.begin(), d.end());
    return v;
}

void remettre_les_poses(jeu& j, const std::vector<double>& v)
{
    size_t k = 0;
    for (collection* c : {static_cast<collection*>(&j.voitures), static_cast<collection*>(&j.decors)})
        for (zepion& z : *c) {
            if (k + 3 > v.size())
                return;
            z.set_Posx(v[k]);
            z.set_Posy(v[k + 1]);
            z.set_Angle(v[k + 2]);
            k += 3;
        }
}

position pose_de(const zepion& z)
{
    return {z.Angle(), z.Posy(), z.Posx()};
}

// The menu caption of a manoeuvre, for the journal.
QString legende_commande(const QString& commande, int index)
{
    const std::string nom = commande.toStdString();
    for (const auto* liste : {&commandes_predefinies(), &commandes_hazard(), &commandes_basiques()})
        for (const commande_menu& c : *liste)
            if (!c.separateur && c.nom == nom && c.index == index)
                return QString::fromUtf8(c.caption.data(), static_cast<qsizetype>(c.caption.size()));
    return commande;
}

// What a random manoeuvre drew, in the words of the table: "à droite",
// "à gauche, autour du coin avant droit".
QString texte_tirage(const tirage_manoeuvre& t)
{
    QString texte = t.droite ? QStringLiteral("à droite") : QStringLiteral("à gauche");
    using coin = tirage_manoeuvre::coin;
    switch (t.coin_pivot) {
    case coin::aucun: break;
    case coin::arriere_gauche: texte += QStringLiteral(", autour du coin arrière gauche"); break;
    case coin::arriere_droit: texte += QStringLiteral(", autour du coin arrière droit"); break;
    case coin::avant_gauche: texte += QStringLiteral(", autour du coin avant gauche"); break;
    case coin::avant_droit: texte += QStringLiteral(", autour du coin avant droit"); break;
    }
    return texte;
}

} // namespace

QString compte(int n, const QString& nom, const QString& participe)
{
    const QString s = n > 1 ? QStringLiteral("s") : QString();
    return QStringLiteral("%1 %2%3 %4%3").arg(n).arg(nom, s, participe);
}

void appliquer_pas(jeu& j, genre_piece genre, bool pivoter, double X, double Y, bool premier)
{
    if (genre == genre_piece::decor) {
        zepion& o = j.decors.Item(j.objet_courant);
        if (!pivoter) {
            o.set_Posx(X);
            o.set_Posy(Y);
        } else {
            o.set_Angle(cap_vers(o.Posx(), o.Posy(), X, Y));
        }
        return;
    }
    zepion& v = j.voitures.Item(j.voiture_courante);
    if (premier)
        v.memo_position(); // one history entry per gesture, before its first change
    if (!pivoter) {
        v.set_Posx(X);
        v.set_Posy(Y);
        return;
    }
    // Bring the centre onto the fixed corner, turn there, and step back
    // along the new heading: the corner keeps its place.
    const pivot f = point_de_rotation(j.difficulte, v.w(), v.h());
    if (!f.centre) {
        v.avance(f.a);
        v.decale(f.b);
    }
    v.set_Angle(cap_vers(v.Posx(), v.Posy(), X, Y));
    if (!f.centre) {
        v.avance(-f.a);
        v.decale(-f.b);
    }
}

partie::partie(generateur& g, QObject* parent)
    : QObject(parent), generateur_(g), separateur_(separateur_systeme())
{
}

partie::~partie() = default;

// ---------------------------------------------------------------- opening

resultat partie::ouvrir(const QString& dossier, const QString& voitures, const QString& decors,
                        bool proposer_sauvegarde)
{
    rapport_chargement rapport;
    const resultat r = charger_jeu(dossier, voitures, decors, jeu_, &rapport,
                                   [this](const QString& t) { emit attente(t); });
    if (!r)
        return r;
    installer_lu(rapport, proposer_sauvegarde);
    return resultat::succes();
}

void partie::installer(jeu lu, const rapport_chargement& rapport, bool proposer_sauvegarde)
{
    jeu_ = std::move(lu);
    installer_lu(rapport, proposer_sauvegarde);
}

bool partie::poser_question(const question& q)
{
    if (demander_choix)
        return demander_choix(q);
    return demander && demander(q.texte, q.titre);
}

// A game just read into jeu_. The past on show was the old game's: its
// live poses must never be laid on the new pieces.
void partie::installer_lu(const rapport_chargement& rapport, bool proposer_sauvegarde)
{
    const bool passe = passe_.has_value();
    passe_.reset();
    pointeur_.reset();
    reprise_.clear();
    masque_.reset();
    oublier_contacts();
    if (passe)
        emit passe_montre(false);
    // Two runs playing one game would each save over the other's moves,
    // one of them with no journal: the second is shown the game as the
    // first holds it, and plays nothing.
    lecture_seule_ = ecrire_journal_ && journal_tenu_ailleurs(jeu_.dossier);
    // One question takes the game up where it stopped: the vehicles saved
    // after the start file last changed, then what the journal recorded
    // past the last save. The journal asks it when it has moves to offer
    // (with its damage first, in the same box); a save alone is asked after.
    offre_reprise offre;
    if (proposer_sauvegarde)
        offre.sauvegarde = sauvegarde_recente(jeu_);
    QStringList messages;
    lecture_pieces sauvee;
    bool sauvee_lue = false;
    auto reprendre = [&](const QString& texte) {
        // Read only: the game where its holder has it, with no question.
        if (lecture_seule_) {
            if (offre.sauvegarde.isValid()) {
                const resultat r = lire_sauvegarde(jeu_, &sauvee);
                sauvee_lue = r.ok;
            }
            return true;
        }
        question q;
        q.texte = texte;
        q.titre = QStringLiteral("Reprendre la partie");
        q.oui = QStringLiteral("&Reprendre");
        q.non = QStringLiteral("&Positions de départ");
        if (!poser_question(q))
            return false;
        if (offre.sauvegarde.isValid()) {
            const resultat r = lire_sauvegarde(jeu_, &sauvee);
            sauvee_lue = r.ok;
            if (!r)
                messages << r.message;
        }
        return true;
    };
    bool demande = false;
    const std::function<bool(const QString&)> demander_journal = [&](const QString& texte) {
        demande = true;
        return reprendre(texte);
    };
    const demarrage_journal dj = demarrer_journal(
        journal_, jeu_.dossier, separateur_, jeu_.fichier_voitures, jeu_.fichier_decors, jeu_.voitures,
        jeu_.decors, demander_journal, [&offre](const recuperation& a) {
            offre.mouvements = a.deplacements;
            offre.dernier = a.dernier;
            offre.perdues = a.lignes_perdues;
            return offre.question();
        },
        ecrire_journal_ && !lecture_seule_);
    if (!demande && offre.sauvegarde.isValid() && reprendre(offre.question()) && sauvee_lue)
        // The start was journaled with the start positions: the take-up of
        // the save is a load of it, as "&Load" writes one.
        noter(journal_.chargement(QFileInfo(sauvee.fichier).fileName(), jeu_.voitures, jeu_.decors));
    if (!dj.repris)
        offre.mouvements = 0;
    if (!sauvee_lue)
        offre.sauvegarde = QDateTime();
    if (!offre.vide())
        reprise_ = offre.legende(jeu_.voitures.Count());
    if (lecture_seule_)
        emit avertissement(
            QStringLiteral("Une autre fenêtre de Vorlan est ouverte sur la partie « %1 » : celle-ci la montre en "
                           "lecture seule, sans déplacement ni enregistrement. Pour jouer ici, fermez l'autre "
                           "fenêtre puis rouvrez la partie.")
                .arg(QDir::toNativeSeparators(jeu_.dossier.isEmpty() ? QDir::currentPath() : jeu_.dossier)));
    for (const QString& m : dj.messages + messages)
        emit avertissement(m);
    emit partie_ouverte();
    retenir_positions(true, true);
    // Moves taken up from the journal are in no file yet: the positions
    // differ from the files for "&Load" and for closing.
    if (dj.repris) {
        voitures_retenues_.clear();
        decors_retenus_.clear();
    }
    for (const QString& m : messages_chargement(rapport))
        emit avertissement(m);
    partielle_voitures_.clear();
    partielle_decors_.clear();
    retenir_lecture(sauvee_lue ? sauvee : rapport.voitures, true);
    if (rapport.decors_lus)
        retenir_lecture(rapport.decors, false);
    if (sauvee_lue)
        avertir_lecture(sauvee, true);
    if (!reprise_.isEmpty())
        dire(jeu_.a_vehicule() ? reprise_ + QStringLiteral("  —  ") + etat() : reprise_);
}

void partie::retenir_positions(bool vehicules, bool decors)
{
    if (vehicules)
        voitures_retenues_ = poses(jeu_.voitures);
    if (decors)
        decors_retenus_ = poses(jeu_.decors);
}

bool partie::positions_modifiees() const
{
    return poses(jeu_.voitures) != voitures_retenues_ || poses(jeu_.decors) != decors_retenus_;
}

// A piece file that was not read whole: the vehicle reading stops at its
// first bad line, and a save would then write the survivors only, so the
// referee is told which line stopped it.
void partie::avertir_lecture(const lecture_pieces& l, bool vehicules)
{
    if (!l.complete())
        emit avertissement(message_lecture_pieces(l, vehicules));
}

void partie::retenir_lecture(const lecture_pieces& l, bool vehicules)
{
    QString& quoi = vehicules ? partielle_voitures_ : partielle_decors_;
    quoi.clear();
    if (!l.arretee)
        return;
    quoi = QStringLiteral("« %1 » n'a été lu que jusqu'à la ligne %2 (%3)")
               .arg(QFileInfo(l.fichier).fileName())
               .arg(l.ligne)
               .arg(compte(l.lues, vehicules ? QStringLiteral("véhicule") : QStringLiteral("décor"),
                           QStringLiteral("lu")));
}

void partie::accepter_lecture_partielle()
{
    partielle_voitures_.clear();
    partielle_decors_.clear();
}

// ---------------------------------------------------------------- play

// A journal failure is told once, at the first one; play goes on.
void partie::noter(const resultat& r)
{
    if (!ecrire_journal_)
        return;
    if (!r.message.isEmpty())
        emit avertissement(r.message);
    emit journal_ecrit();
}

resultat partie::ecriture_permise(const QString& quoi) const
{
    if (!lecture_seule_)
        return resultat::succes();
    return resultat::echec(QStringLiteral("Lecture seule : une autre fenêtre de Vorlan tient cette partie, %1 n'est "
                                          "pas fait ici. Faites-le dans l'autre fenêtre, ou fermez-la puis rouvrez "
                                          "la partie.")
                               .arg(quoi));
}

// Also the one place where a game shown read only refuses a change.
bool partie::refuse_dans_le_passe()
{
    if (lecture_seule_) {
        emit titre(QStringLiteral("Lecture seule : une autre fenêtre de Vorlan tient cette partie"));
        return true;
    }
    if (!passe_)
        return false;
    emit titre(QStringLiteral("Le plateau montre le passé : revenez au présent pour jouer"));
    return true;
}

// The selected vehicle's status line, measured to the pointer's last place
// over the board (or to the vehicle itself).
QString partie::etat() const
{
    if (!jeu_.a_vehicule())
        return {};
    const zepion& v = jeu_.voitures.Item(jeu_.voiture_courante);
    const QPointF p = pointeur_.value_or(QPointF(v.Posx(), v.Posy()));
    return ligne_etat(jeu_, p.x(), p.y(), separateur_);
}

QString partie::attente_journal() const
{
    const int n = journal_.lignes_en_attente();
    if (n == 0)
        return {};
    return n == 1 ? QStringLiteral("1 ligne du journal attend le disque")
                  : QStringLiteral("%1 lignes du journal attendent le disque").arg(n);
}

// Every caption of the game carries, while the disk refuses the journal,
// how many of its lines wait: they are lost if the program is closed then.
void partie::dire(const QString& texte)
{
    const QString note = attente_journal();
    emit legende(note.isEmpty() ? texte : texte + QStringLiteral("  —  ") + note);
}

void partie::montrer_etat(const QString& tete)
{
    if (!jeu_.a_vehicule())
        return;
    const QString c =
        contacts_actifs_ && vehicule_contacts_ == jeu_.voiture_courante ? legende_contacts() : QString();
    const QString ligne = c.isEmpty() ? etat() : etat() + QStringLiteral("  —  ") + c;
    dire(tete.isEmpty() ? ligne : tete + QStringLiteral("  —  ") + ligne);
}

// ---------------------------------------------------------------- contacts

void partie::signaler_contacts(bool oui)
{
    contacts_actifs_ = oui;
    if (!oui)
        oublier_contacts();
}

void partie::oublier_contacts()
{
    const bool avant = vehicule_contacts_ != 0 || !marques_.empty();
    contacts_.clear();
    vehicule_contacts_ = 0;
    marques_.clear();
    if (avant)
        emit contacts_changes();
}

QString partie::legende_contacts() const
{
    return QString::fromStdString(vorlan::legende_contacts(jeu_, vehicule_contacts_, contacts_));
}

// Vehicle `vehicule` has just moved from `avant` to where it stands: what it
// touched on the way, journaled right after the line of the move when that
// was written (a CONTACT must follow it).
void partie::chercher_contacts(int vehicule, const position& avant, bool noter_journal,
                               std::vector<piece_touchee>* deja_notes)
{
    // The orders' report needs the contacts even when they are not shown.
    if (!contacts_actifs_ && !origine_ordre_)
        return;
    const bool avant_vide = marques_.empty();
    const zepion& v = jeu_.voitures.Item(vehicule);
    if (!masque_)
        masque_.emplace(jeu_);
    contacts_ = vorlan::contacts(jeu_, *masque_, vehicule, avant, pose_de(v));
    // Within one gesture a contact is journaled as it comes: a drag held
    // against a piece does not write it again at every step.
    const bool deja = deja_notes && *deja_notes == contacts_;
    if (deja_notes && (noter_journal || contacts_.empty()))
        *deja_notes = contacts_;
    if (noter_journal && !contacts_.empty() && !deja) {
        std::vector<touche_journal> touches;
        for (const piece_touchee& t : contacts_)
            touches.push_back({t.type == piece_touchee::genre::vehicule ? genre_touche::voiture
                               : t.type == piece_touchee::genre::decor  ? genre_touche::decor
                                                                        : genre_touche::bord,
                               t.index, {}});
        noter(journal_.contact(genre_piece::voiture, vehicule, v, touches));
    }
    vehicule_contacts_ = vehicule;
    if (!contacts_actifs_)
        return;
    marques_.clear();
    for (const piece_touchee& t : contacts_)
        marques_.push_back({vehicule, t});
    if (!contacts_.empty() || !avant_vide)
        emit contacts_changes();
}

void partie::marquer_contacts(std::vector<std::pair<int, piece_touchee>> m)
{
    if (!contacts_actifs_)
        return;
    marques_ = std::move(m);
    emit contacts_changes();
    emit contacts_marques();
}

// A refusal returns a failure with no message: its caption says it already.
resultat partie::jouer(const QString& commande, int index)
{
    if (!jeu_.a_vehicule())
        return resultat::succes();
    if (refuse_dans_le_passe())
        return resultat{false, {}};
    const int i = jeu_.voiture_courante;
    zepion& v = jeu_.voitures.Item(i);
    const temoin_piece avant(v);
    const position depart = pose_de(v);
    std::optional<tirage_manoeuvre> tire;
    const auto maj = executer(commande.toStdString(), index, v, jeu_.difficulte, generateur_.tirage(), &tire);
    if (!maj)
        return resultat::succes();
    const QString nom = index > 0 ? QStringLiteral("%1(%2)").arg(commande).arg(index) : commande;
    const QString legende_menu = legende_commande(commande, index);
    const QString tirage = tire ? texte_tirage(*tire) : QString();
    ordre_journal ordre;
    if (origine_ordre_)
        ordre = {origine_ordre_->first, origine_ordre_->second};
    noter(journal_.manoeuvre(i, v, nom.toStdString(), legende_menu, jeu_.difficulte, avant.empilees(v), tirage,
                             ordre));
    chercher_contacts(i, depart, true);
    emit poses_changees({*maj == maj_image::dessiner ? changement::genre::image : changement::genre::place,
                         genre_piece::voiture, i});
    // A random manoeuvre says what it drew before the status line: the
    // referee reads it to the player.
    montrer_etat(tire ? legende_menu + QStringLiteral(" : ") + tirage : QString());
    return resultat::succes();
}

reste_touche partie::touche(int code)
{
    const action_touche a = vorlan::touche(code);
    switch (a.type) {
    case action_touche::genre::minimiser:
        return reste_touche::minimiser;
    case action_touche::genre::difficulte:
        (void)regler_difficulte(a.valeur);
        break;
    case action_touche::genre::commande:
        (void)jouer(QString::fromLatin1(a.commande.data(), static_cast<int>(a.commande.size())), a.index);
        break;
    case action_touche::genre::lignes_de_tir:
        if (jeu_.a_vehicule())
            return reste_touche::lignes_de_tir;
        break;
    case action_touche::genre::code:
        dire(QString::number(code));
        break;
    }
    return reste_touche::rien;
}

// Undo and redo: a step back or forth in the selected vehicle's history.
resultat partie::pas_historique(void (zepion::*pas)(), geste g)
{
    if (!jeu_.a_vehicule())
        return resultat::succes();
    if (refuse_dans_le_passe())
        return resultat{false, {}};
    const int i = jeu_.voiture_courante;
    zepion& v = jeu_.voitures.Item(i);
    const int avant = v.curseur_historique();
    const position depart = pose_de(v);
    (v.*pas)();
    if (v.curseur_historique() == avant) {
        // Nothing to step to: said where the referee looks, nothing redrawn.
        dire((g == geste::annuler ? QStringLiteral("Rien à annuler pour %1") : QStringLiteral("Rien à refaire pour %1"))
                 .arg(QString::fromStdString(v.Notes())));
        return resultat::succes();
    }
    noter(journal_.pose(g, genre_piece::voiture, i, v));
    chercher_contacts(i, depart, true);
    emit poses_changees({changement::genre::historique, genre_piece::voiture, i});
    montrer_etat();
    return resultat::succes();
}

resultat partie::annuler()
{
    return pas_historique(&zepion::undo, geste::annuler);
}

resultat partie::refaire()
{
    return pas_historique(&zepion::redo, geste::refaire);
}

// What a drag or a pivot changes is journaled step by step.
resultat partie::pas_geste(genre_piece genre, bool pivoter, double X, double Y, bool premier)
{
    if (refuse_dans_le_passe())
        return resultat{false, {}};
    const bool voiture = genre == genre_piece::voiture;
    if (voiture ? !jeu_.a_vehicule() : !jeu_.a_objet())
        return resultat::succes();
    const int i = voiture ? jeu_.voiture_courante : jeu_.objet_courant;
    zepion& p = voiture ? jeu_.voitures.Item(i) : jeu_.decors.Item(i);
    const temoin_piece t(p);
    const position depart = pose_de(p);
    appliquer_pas(jeu_, genre, pivoter, X, Y, premier);
    const std::vector<position> empilees = t.empilees(p);
    // The journal bounds the gesture at its first line: a first step that
    // moved nothing hands the mark on to the next one.
    const bool debut = premier || debut_geste_a_noter_;
    const bool note = t.pose_changee(p) || !empilees.empty();
    if (note)
        noter(journal_.pose(pivoter ? geste::pivoter : geste::glisser, genre, i, p, empilees, debut));
    debut_geste_a_noter_ = !note && debut;
    if (voiture) {
        if (debut)
            contacts_du_geste_.clear();
        chercher_contacts(i, depart, note, &contacts_du_geste_);
        // The caption follows every step, so that the last one of a drag
        // leaves its own pose in the title (the tool's line, shown before
        // the step, is a step behind); it says a contact as it comes and as
        // it goes.
        montrer_etat();
    }
    emit poses_changees({changement::genre::geste, genre, i});
    return resultat::succes();
}

resultat partie::choisir_voiture(int i)
{
    return choisir(genre_piece::voiture, i);
}

resultat partie::choisir_decor(int i)
{
    return choisir(genre_piece::decor, i);
}

// A number from outside the menus (an order, a script) may name no piece:
// the selection stays as it was. No scenery piece (0) is a selection.
resultat partie::choisir(genre_piece genre, int i)
{
    const bool voiture = genre == genre_piece::voiture;
    const int n = voiture ? jeu_.voitures.Count() : jeu_.decors.Count();
    if (i < (voiture ? 1 : 0) || i > n)
        return resultat::echec(QStringLiteral("Il n'y a pas de %1 numéro %2 : la partie en a %3.")
                                   .arg(voiture ? QStringLiteral("véhicule") : QStringLiteral("décor"))
                                   .arg(i)
                                   .arg(n));
    (voiture ? jeu_.voiture_courante : jeu_.objet_courant) = i;
    emit selection_changee();
    if (voiture)
        montrer_etat();
    return resultat::succes();
}

resultat partie::regler_difficulte(int d)
{
    // The manoeuvre tables and the journal know six difficulties.
    if (d < 1 || d > journal_difficulte_max)
        return resultat::echec(QStringLiteral("La difficulté va de 1 à %1 : %2 n'en est pas une.")
                                   .arg(journal_difficulte_max)
                                   .arg(d));
    jeu_.difficulte = d;
    emit difficulte_changee(d);
    dire(QStringLiteral("difficulté = %1").arg(d));
    return resultat::succes();
}

resultat partie::nouveau_tour()
{
    if (lecture_seule_ && refuse_dans_le_passe())
        return resultat{false, {}};
    noter(journal_.nouveau_tour());
    dire(QStringLiteral("Tour %1").arg(journal_.tour()));
    return resultat::succes();
}

resultat partie::annuler_nouveau_tour()
{
    if (refuse_dans_le_passe())
        return resultat{false, {}};
    if (!journal_.ouvert())
        return resultat::echec(QStringLiteral("Le nouveau tour ne peut pas être annulé : le journal de la partie "
                                              "n'est pas ouvert."));
    const journal_lu lu = lire_journal(fichier_journal(jeu_.dossier));
    if (lu.tours.size() < 2 || lu.tour <= 1)
        return resultat::echec(QStringLiteral("Aucun nouveau tour à annuler : la partie en est au tour 1."));
    const tour_journal& t = lu.tours.back();
    for (int k = t.premier; k < t.fin; ++k) {
        const evenement& e = lu.evenements[static_cast<std::size_t>(k)];
        if (!e.ecarte && (e.est_mouvement() || e.type == type_evenement::chargement || e.type == type_evenement::phase))
            return resultat::echec(QStringLiteral("Le tour %1 ne peut plus être annulé : une pièce y a bougé (ligne %2 "
                                                  "du journal). « Reprendre à cet événement » dans le journal peut "
                                                  "revenir avant lui.")
                                       .arg(t.numero)
                                       .arg(e.ligne));
    }
    // The last event of the turn before that no take-up set aside: the
    // pieces stand where it left them, since nothing has moved since.
    int k = t.premier - 1;
    while (k >= 0 && lu.evenements[static_cast<std::size_t>(k)].ecarte)
        --k;
    if (k < 0)
        return resultat::echec(QStringLiteral("Aucun nouveau tour à annuler : le tour précédent n'a pas d'événement."));
    const int avant = journal_.tour();
    const int attente = journal_.lignes_en_attente();
    const resultat r = journal_.reprise_evenement(lu, k, jeu_.voitures, jeu_.decors);
    if (!r.ok && journal_.lignes_en_attente() <= attente)
        return r;
    noter(r);
    dire(QStringLiteral("Tour %1 annulé : la partie revient au tour %2").arg(avant).arg(journal_.tour()));
    return resultat::succes();
}

// ---------------------------------------------------------------- files

resultat partie::sauver_voitures()
{
    return sauver(quoi_sauve::voitures);
}

resultat partie::sauver_decors()
{
    return sauver(quoi_sauve::decors);
}

// "&Save" writes the vehicles to cars_cur.txt, "Save Objects" the scenery
// to decors.txt; either becomes the poses last saved.
resultat partie::sauver(quoi_sauve quoi)
{
    if (refuse_dans_le_passe())
        return resultat{false, {}};
    const bool vehicules = quoi == quoi_sauve::voitures;
    const QString nom = vehicules ? QStringLiteral("cars_cur.txt") : QStringLiteral("decors.txt");
    QString& partielle = vehicules ? partielle_voitures_ : partielle_decors_;
    if (!partielle.isEmpty()) {
        // The save would keep the pieces read only: the lines after the
        // stop would be lost from the file the next opening reads.
        const QString perte = QStringLiteral("%1 : « %2 » ne garderait que ces %3, les lignes suivantes seraient "
                                             "perdues")
                                  .arg(partielle, nom, vehicules ? QStringLiteral("véhicules") : QStringLiteral("décors"));
        if (!demander_choix)
            return resultat::echec(QStringLiteral("Rien n'a été enregistré : %1.").arg(perte));
        question q;
        q.texte = perte + QStringLiteral(". Enregistrer quand même ?");
        q.titre = QStringLiteral("Enregistrer une lecture partielle ?");
        q.oui = QStringLiteral("&Enregistrer");
        q.non = QStringLiteral("&Non");
        q.oui_par_defaut = false;
        if (!demander_choix(q)) {
            dire(QStringLiteral("Rien n'a été enregistré dans ") + nom);
            return resultat{false, {}};
        }
    }
    const resultat r = vehicules ? ecrire_voitures(jeu_.chemin(nom), jeu_.voitures, separateur_)
                                 : ecrire_decors(jeu_.chemin(nom), jeu_.decors, separateur_);
    noter(journal_.sauvegarde(quoi, nom, r.ok));
    if (!r)
        return r;
    partielle.clear();
    retenir_positions(vehicules, !vehicules);
    dire(compte(vehicules ? jeu_.voitures.Count() : jeu_.decors.Count(),
                        vehicules ? QStringLiteral("véhicule") : QStringLiteral("décor"), QStringLiteral("enregistré"))
                 + QStringLiteral(" dans ") + nom);
    return resultat::succes();
}

resultat partie::charger()
{
    if (refuse_dans_le_passe())
        return resultat{false, {}};
    // Without a saved game the reader falls back to the start positions,
    // which would throw away every move; with one, moves since the last save
    // or load would be lost too. Either way the referee is asked first, and
    // Return keeps the board.
    const QString courant = jeu_.chemin(QStringLiteral("cars_cur.txt"));
    question q;
    q.oui_par_defaut = false;
    if (!QFileInfo(courant).isFile()) {
        q.texte = QStringLiteral("Il n'y a pas de partie enregistrée (cars_cur.txt). Recharger les positions "
                                 "de départ de cars.txt ? Tous les déplacements seront perdus.");
        q.titre = QStringLiteral("Recharger le départ ?");
    } else if (poses(jeu_.voitures) != voitures_retenues_) {
        q.texte = QStringLiteral("Les positions ont changé depuis la dernière sauvegarde. "
                                 "Les remplacer par « cars_cur.txt » ?");
        q.titre = QStringLiteral("Recharger ?");
    }
    if (!q.texte.isEmpty() && !poser_question(q))
        return resultat::succes();
    // Read into a new list and replace the vehicles only on success, so that
    // a failed reload keeps the board as it was.
    voitures lues;
    lecture_pieces lecture;
    const resultat r = lire_fichier_voitures(courant, lues, &lecture);
    if (!r)
        return resultat::echec(r.message + QStringLiteral(" Les véhicules restent tels quels."));
    jeu_.voitures = std::move(lues);
    jeu_.voiture_courante = 1;
    oublier_contacts();
    emit poses_changees({changement::genre::rechargees, genre_piece::voiture, 0});
    retenir_positions(true, false);
    noter(journal_.chargement(QFileInfo(lecture.fichier).fileName(), jeu_.voitures, jeu_.decors));
    retenir_lecture(lecture, true);
    avertir_lecture(lecture, true);
    montrer_etat();
    return resultat::succes();
}

void partie::noter_des(int nombre, const QString& ligne)
{
    noter(journal_.des(nombre, ligne));
}

void partie::noter_tir(const tir& t, bool garde, bool autre, const QString& tireur, const QString& cible)
{
    noter(journal_.tir(t, garde, autre, tireur, cible));
}

void partie::noter_vues(int fichiers, bool reussi)
{
    noter(journal_.vues(fichiers, reussi));
}

void partie::noter_image(const QString& fichier, bool reussi)
{
    noter(journal_.image(fichier, reussi));
}

void partie::noter_courrier(const QString& joueur, const QString& fichier, bool reussi)
{
    noter(journal_.courrier(joueur, fichier, reussi));
}

void partie::noter_recu(const QString& joueur, const QString& vehicule, std::string_view issue, const QString& fichier)
{
    noter(journal_.recu(joueur, vehicule, issue, fichier));
}

void partie::noter_reponse(const QString& joueur, const QString& fichier, const QByteArray& message_id, bool reussi)
{
    noter(journal_.reponse(joueur, fichier, message_id, reussi));
}

void partie::noter_echeance(int tour, const QString& locale, std::int64_t ms)
{
    noter(journal_.echeance(tour, locale, ms));
}

void partie::fermer()
{
    (void)journal_.fermer();
}

// ---------------------------------------------------------------- the past

resultat partie::montrer_evenement(const journal_lu& lu, curseur_replay& curseur, int k)
{
    if (k < 0) {
        montrer_present();
        return resultat::succes();
    }
    const bool entre = !passe_;
    if (!passe_)
        passe_ = toutes_les_poses(jeu_);
    oublier_contacts();
    if (entre)
        emit passe_montre(true);
    if (!poser(curseur.aller(k), jeu_.voitures, jeu_.decors)) {
        remettre_les_poses(jeu_, *passe_);
        emit poses_changees({changement::genre::toutes, genre_piece::voiture, 0});
        const QString m = QStringLiteral("Cet événement concerne d'autres pièces que celles de la partie ouverte");
        emit titre(m);
        return resultat{false, {}};
    }
    emit poses_changees({changement::genre::toutes, genre_piece::voiture, 0});
    const int t = lu.tour_de(k);
    if (t >= 0) {
        // Counted as the reading shows them: a gesture is one event, the
        // one of its last step.
        const std::vector<int> montres = lu.evenements_montres(t);
        const auto rang = std::lower_bound(montres.begin(), montres.end(), lu.fin_geste(k)) - montres.begin();
        emit titre(QStringLiteral("Tour %1, événement %2 sur %3")
                       .arg(lu.tours[static_cast<size_t>(t)].numero)
                       .arg(rang + 1)
                       .arg(montres.size()));
    }
    return resultat::succes();
}

void partie::montrer_present()
{
    if (!passe_)
        return;
    remettre_les_poses(jeu_, *passe_);
    passe_.reset();
    emit poses_changees({changement::genre::toutes, genre_piece::voiture, 0});
    emit titre(QStringLiteral("Retour au présent"));
    emit passe_montre(false);
}

resultat partie::reprendre_evenement(const journal_lu& lu, int k)
{
    if (lecture_seule_ && refuse_dans_le_passe())
        return resultat{false, {}};
    if (k < 0 || k >= static_cast<int>(lu.evenements.size()))
        return resultat::echec(QStringLiteral("Aucun événement du journal n'est choisi."));
    const evenement& choisi = lu.evenements[static_cast<std::size_t>(k)];
    if (choisi.ecarte)
        return resultat::echec(QStringLiteral("Cet événement a été mis de côté par une reprise : il ne peut pas "
                                              "être repris."));
    // Lines may have come since the window read the journal (a roll of the
    // dice, a shot): the take-up counts what it sets aside on the journal
    // as it now stands, where the same event keeps its sequence number.
    const journal_lu frais = lire_journal(fichier_journal(jeu_.dossier));
    int ici = -1;
    for (int i = 0; i < static_cast<int>(frais.evenements.size()) && ici < 0; ++i)
        if (frais.evenements[static_cast<std::size_t>(i)].numero == choisi.numero)
            ici = i;
    if (ici < 0)
        return resultat::echec(QStringLiteral("Cet événement n'est plus dans le journal : il ne peut pas être repris."));
    int apres = 0;
    for (std::size_t i = static_cast<std::size_t>(ici) + 1; i < frais.evenements.size(); ++i)
        apres += !frais.evenements[i].ecarte;
    question q;
    q.titre = QStringLiteral("Reprendre à cet événement");
    q.texte = apres == 0 ? QStringLiteral("Reprendre la partie à cet événement ?")
                         : QStringLiteral("Reprendre la partie à cet événement ? %1 qui le suivent resteront dans "
                                          "le journal, mis de côté.")
                               .arg(apres == 1 ? QStringLiteral("L'événement") : QStringLiteral("Les %1 événements").arg(apres));
    q.oui = QStringLiteral("&Reprendre");
    q.non = QStringLiteral("&Annuler");
    if (!poser_question(q))
        return resultat::succes();

    // The take-up works on copies, the pieces as they stood right after the
    // event and their histories rebuilt from the journal up to it; the game
    // changes only once the journal has the take-up, or keeps it waiting for
    // the disk, or has no file to keep it in.
    voitures v;
    decors d;
    for (const zepion& z : jeu_.voitures)
        v.Add({}) = z;
    for (const zepion& z : jeu_.decors)
        d.Add({}) = z;
    journal_lu jusque = frais;
    jusque.evenements.resize(static_cast<std::size_t>(ici) + 1);
    if (const resultat a = appliquer(jusque, v, d); !a.ok)
        return a;
    const int attente = journal_.lignes_en_attente();
    const resultat r = journal_.reprise_evenement(frais, ici, v, d);
    if (!r.ok && journal_.ouvert() && journal_.lignes_en_attente() <= attente)
        return r; // refused: nothing written, nothing changed
    const bool passe = passe_.has_value();
    passe_.reset();
    // Piece by piece, so that the pieces stay the same objects.
    for (int i = 1; i <= v.Count(); ++i)
        jeu_.voitures.Item(i) = v.Item(i);
    for (int i = 1; i <= d.Count(); ++i)
        jeu_.decors.Item(i) = d.Item(i);
    // The present taken up is in no file yet.
    voitures_retenues_.clear();
    decors_retenus_.clear();
    emit poses_changees({changement::genre::toutes, genre_piece::voiture, 0});
    if (passe)
        emit passe_montre(false);
    noter(r);
    const int t = frais.tour_de(ici);
    QString texte = QStringLiteral("Partie reprise à l'événement");
    if (t >= 0) {
        const tour_journal& tr = frais.tours[static_cast<std::size_t>(t)];
        texte += QStringLiteral(" %1 du tour %2").arg(ici - tr.premier + 1).arg(tr.numero);
    }
    texte += apres == 1 ? QStringLiteral(" : 1 événement mis de côté")
                        : QStringLiteral(" : %1 événements mis de côté").arg(apres);
    dire(jeu_.a_vehicule() ? texte + QStringLiteral("  —  ") + etat() : texte);
    return resultat::succes();
}

// ---------------------------------------------------------------- orders

resultat partie::jouer_ordre(int vehicule, const ordre& o, int difficulte, int phase, int ligne)
{
    if (refuse_dans_le_passe())
        return resultat{false, {}};
    if (vehicule < 1 || vehicule > jeu_.voitures.Count())
        return resultat::echec(QStringLiteral("Le véhicule %1 n'est pas dans la partie.").arg(vehicule));
    if (jeu_.voiture_courante != vehicule)
        (void)choisir_voiture(vehicule);
    if (jeu_.difficulte != difficulte)
        (void)regler_difficulte(difficulte);
    origine_ordre_ = std::make_pair(phase, ligne);
    const resultat r = jouer(QString::fromStdString(o.commande), o.index);
    origine_ordre_.reset();
    return r;
}

resultat partie::remettre_phase(int phase, const std::vector<std::pair<int, position>>& poses)
{
    if (refuse_dans_le_passe())
        return resultat{false, {}};
    for (const auto& [i, p] : poses) {
        if (i < 1 || i > jeu_.voitures.Count())
            return resultat::echec(QStringLiteral("Le véhicule %1 n'est pas dans la partie.").arg(i));
    }
    std::vector<int> vehicules;
    std::vector<position> empilees;
    for (const auto& [i, p] : poses) {
        zepion& v = jeu_.voitures.Item(i);
        vehicules.push_back(i);
        empilees.push_back(pose_de(v));
        v.memo_position();
        v.set_Posx(p.x);
        v.set_Posy(p.y);
        v.set_Angle(p.a);
    }
    if (!vehicules.empty())
        noter(journal_.phase_annulee(phase, jeu_.voitures, vehicules, empilees));
    oublier_contacts();
    emit poses_changees({changement::genre::toutes, genre_piece::voiture, 0});
    montrer_etat();
    return resultat::succes();
}

} // namespace vorlan
