#pragma once

#include "files/resultat.h"
#include "game/chargement.h"
#include "game/jeu.h"
#include "journal/evenement.h"
#include "journal/journal_ecrivain.h"
#include "model/generateur.h"
#include "partie/contacts.h"
#include "partie/ordres_texte.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vorlan {

struct journal_lu;
class curseur_replay;

// What a command did to the pieces, for whoever shows them.
struct changement {
    enum class genre {
        place,      // one piece moved, its picture as it was
        image,      // one piece moved and turned: its picture is rendered again
        historique, // a step back or forth in one vehicle's history
        geste,      // a step of a drag or a pivot (the tool draws its outline)
        toutes,     // every piece may stand elsewhere (the past, the present)
        rechargees, // the vehicles were replaced by those of a file
    };
    genre quoi = genre::place;
    genre_piece piece = genre_piece::voiture;
    int index = 0; // 1-based, for the kinds about one piece
};

// A question to the referee with its two answers named, and the one that
// Return gives.
struct question {
    QString texte;
    QString titre;
    QString oui = QStringLiteral("&Oui");
    QString non = QStringLiteral("&Non");
    bool oui_par_defaut = true;
};

// What a key leaves to the window once the game has run its part.
enum class reste_touche { rien, minimiser, lignes_de_tir };

// The game in progress, without a screen: owns the game, its journal, the
// poses of the last save or load and the past on show, runs every command
// and signals what changed.
class partie : public QObject {
    Q_OBJECT
public:
    // Random draws come from `g`, shared with whoever else draws (the dice).
    explicit partie(generateur& g, QObject* parent = nullptr);
    ~partie() override;

    jeu& le_jeu() { return jeu_; }
    const jeu& le_jeu() const { return jeu_; }
    const journal_ecrivain& journal() const { return journal_; }
    journal_ecrivain& journal() { return journal_; }
    generateur& le_generateur() { return generateur_; }
    std::function<double()> tirage() { return generateur_.tirage(); }
    QChar separateur() const { return separateur_; }
    void regler_separateur(QChar c) { separateur_ = c; }

    // Yes/No questions to the referee (the take-up at start, a reload of the
    // start positions); without it every question is answered No.
    std::function<bool(const QString& prompt, const QString& titre)> demander;
    // Questions whose answers are named or whose default is No; without it
    // they go to `demander`.
    std::function<bool(const question& q)> demander_choix;

    // Opens the game of a folder: its files, then its journal, offering once
    // to take the game up where it stopped: the vehicles saved after the
    // start file last changed (unless not `proposer_sauvegarde`: the referee
    // named the vehicle file), then the journal's moves past the last save.
    resultat ouvrir(const QString& dossier, const QString& fichier_voitures, const QString& fichier_decors,
                    bool proposer_sauvegarde = true);
    // Before ouvrir or installer: without `ecrire`, the game is read and
    // taken up as usual but its journal is left unwritten (the command
    // line's exports, which change nothing of the game). Every journal line
    // a command would write is then dropped without a word.
    void ecrire_journal(bool ecrire) { ecrire_journal_ = ecrire; }
    // A piece file read in part may be saved over without a question: the
    // referee said so beforehand (the command line's --partiel). Otherwise
    // such a save asks first through `demander_choix`, "Non" by default, and
    // without it is refused.
    void accepter_lecture_partielle();
    // Another run of Vorlan holds this game's journal (a second window on
    // it): the game is shown, read only. Every command that would change
    // the game or its files is refused with a caption, as in the past on
    // show; the opening tells it once.
    bool lecture_seule() const { return lecture_seule_; }
    // For the jobs that write into the game's folder (view files, orders,
    // players, the turn's mail): refused with the reason while read only.
    [[nodiscard]] resultat ecriture_permise(const QString& quoi) const;
    bool ecrit_journal() const { return ecrire_journal_; }
    // A game already read, with what its reading met, taken as it is (and
    // offered for taking up as ouvrir does).
    void installer(jeu lu, const rapport_chargement& rapport, bool proposer_sauvegarde = true);

    // A manoeuvre of the selected vehicle: its menu name, with the index of
    // a spin array (0 otherwise).
    resultat jouer(const QString& commande, int index);
    // A typed character's code, as the board receives it; what is left for
    // the window (minimise, firing lines) is returned.
    reste_touche touche(int code);
    resultat annuler();
    resultat refaire();
    // One step of a drag (a pivot with `pivoter`) of the selected piece of
    // `genre` towards the board point (X, Y) inches. `premier`: the step
    // starts a gesture, which the journal bounds there; a vehicle's pose
    // goes into its history first.
    resultat pas_geste(genre_piece genre, bool pivoter, double X, double Y, bool premier);
    // Selects vehicle i, or scenery piece i (0 for none); a number that names
    // no piece fails and changes nothing.
    resultat choisir_voiture(int i);
    resultat choisir_decor(int i);
    // 1 to 6; any other number fails and changes nothing.
    resultat regler_difficulte(int d);
    resultat sauver_voitures();
    resultat sauver_decors();
    resultat charger();
    resultat nouveau_tour();
    // "Annuler le nouveau tour": while nothing has moved since the last
    // "Nouveau tour", the game goes back to the turn before, as a take-up
    // from the event before the turn's marker (which is set aside).
    resultat annuler_nouveau_tour();

    // Commands the window runs that leave a journal line.
    void noter_des(int nombre, const QString& ligne);
    // A fire line; `tireur` and `cible` name the shooter and the piece under
    // the aimed point (empty when unknown or none).
    void noter_tir(const tir& t, bool garde, bool autre, const QString& tireur = {}, const QString& cible = {});
    void noter_vues(int fichiers, bool reussi);
    void noter_image(const QString& fichier, bool reussi);
    // One message of the players' mail given to the sending command: the
    // player, the file (from the game folder), whether it went.
    void noter_courrier(const QString& joueur, const QString& fichier, bool reussi);
    // The players' replies: a message taken from the mailbox (the player or
    // the sender, the vehicle of its thread, its outcome, the archived file
    // from the game folder), and the answer to one given to the sending
    // command (its file, its Message-ID, whether it went).
    void noter_recu(const QString& joueur, const QString& vehicule, std::string_view issue, const QString& fichier);
    void noter_reponse(const QString& joueur, const QString& fichier, const QByteArray& message_id, bool reussi);
    // A turn's deadline set ("2027-03-28 12:00" local, and its instant).
    void noter_echeance(int tour, const QString& locale, std::int64_t ms);
    // The close of the program: the journal's end line.
    void fermer();

    // The board shows the pieces right after event k of `lu` (through the
    // cursor walking it); -1 is the present.
    resultat montrer_evenement(const journal_lu& lu, curseur_replay& curseur, int k);
    // The live positions again, exactly.
    void montrer_present();
    // "Reprendre à cet événement": after asking, event k of `lu` (as the
    // Journal window read it) becomes the present, every piece as it stood
    // right after it and the histories rebuilt as the take-up does; the
    // events after it stay in the journal, set aside.
    resultat reprendre_evenement(const journal_lu& lu, int k);
    bool montre_le_passe() const { return passe_.has_value(); }
    // While the past is on show: refuses (and says why), returning true.
    bool refuse_dans_le_passe();

    // True when a piece stands elsewhere than in the files last read or saved.
    bool positions_modifiees() const;

    // The pointer's last place over the board (inches), that the status line
    // measures to after a command.
    void pointeur(double X, double Y) { pointeur_ = QPointF(X, Y); }
    // The status line of the selected vehicle; empty without one.
    QString etat() const;
    // What the caption said the last opening took up; empty when nothing.
    const QString& reprise() const { return reprise_; }
    // While the disk refuses the journal, how many of its lines wait
    // ("3 lignes du journal attendent le disque"); empty otherwise. Every
    // caption of `legende` ends with it.
    QString attente_journal() const;

    // Contacts: while on, every move of a vehicle (manoeuvre, undo, redo,
    // drag or pivot step) finds what it touched on the way.
    bool signale_contacts() const { return contacts_actifs_; }
    void signaler_contacts(bool oui);
    // What the last vehicle moved touched, and which vehicle it was (0 for
    // none since the last opening); the orders find them even while they are
    // not shown.
    const std::vector<piece_touchee>& contacts() const { return contacts_; }
    int vehicule_contacts() const { return vehicule_contacts_; }
    // The pieces to mark, each as (the vehicle that moved, what it touched):
    // the last move's contacts, or every contact of a phase of orders.
    const std::vector<std::pair<int, piece_touchee>>& marques_contacts() const { return marques_; }
    // After a phase of orders: its contacts marked all at once.
    void marquer_contacts(std::vector<std::pair<int, piece_touchee>> m);
    // The caption of those contacts; empty without any.
    QString legende_contacts() const;

    // One command of the orders, played on vehicle `vehicule` as its key or
    // menu item would be at difficulty `difficulte`, its journal line saying
    // the phase and the line of the orders it came from.
    resultat jouer_ordre(int vehicule, const ordre& o, int difficulte, int phase, int ligne);
    // Brings vehicles back to poses (index, pose), each pose pushed onto its
    // history first: the undo of a phase of orders, one journal event.
    resultat remettre_phase(int phase, const std::vector<std::pair<int, position>>& poses);

signals:
    void poses_changees(const vorlan::changement& c);
    void selection_changee();
    void difficulte_changee(int d);
    // A caption the window shows after its tool prompt, if one is armed.
    void legende(const QString& texte);
    // A caption that replaces everything in the title (the past, refusals).
    void titre(const QString& texte);
    void journal_ecrit();
    void passe_montre(bool oui);
    // A French message the referee must see; the command went on.
    void avertissement(const QString& message);
    // The wait box's text; empty closes it.
    void attente(const QString& texte);
    // A new game was installed: the view starts again on it.
    void partie_ouverte();
    // The contacts found changed (contacts(), vehicule_contacts(),
    // marques_contacts()); the move that found them asks for the redraw.
    void contacts_changes();
    // The marks of a phase's contacts changed, with no move to redraw them.
    void contacts_marques();

private:
    void installer_lu(const rapport_chargement& rapport, bool proposer_sauvegarde);
    bool poser_question(const question& q);
    void noter(const resultat& r);
    void retenir_positions(bool vehicules, bool decors);
    void avertir_lecture(const lecture_pieces& l, bool vehicules);
    resultat pas_historique(void (zepion::*pas)(), geste g);
    resultat sauver(quoi_sauve quoi);
    // Why a save of the vehicles (or the scenery) would lose lines the
    // reading did not reach; empty when every line was read.
    void retenir_lecture(const lecture_pieces& l, bool vehicules);
    resultat choisir(genre_piece genre, int i);
    // The status line, after `tete` when it says something first.
    void montrer_etat(const QString& tete = {});
    void dire(const QString& texte);
    // `deja_notes`: the contacts this gesture journaled last, written again
    // only when they change.
    void chercher_contacts(int vehicule, const position& avant, bool noter_journal,
                           std::vector<piece_touchee>* deja_notes = nullptr);
    void oublier_contacts();

    generateur& generateur_;
    jeu jeu_;
    journal_ecrivain journal_;
    QChar separateur_;
    std::optional<QPointF> pointeur_;
    // A gesture began with a step that moved nothing: its first line to come.
    bool debut_geste_a_noter_ = false;
    // While the board shows a past state: the live poses, to come back to.
    std::optional<std::vector<double>> passe_;
    // The poses as last read or saved, vehicles and scenery apart.
    std::vector<double> voitures_retenues_;
    std::vector<double> decors_retenus_;
    QString reprise_;
    // The piece files read in part, as told to the referee: "« cars.txt »,
    // arrêtée à la ligne 3, 2 véhicules lus"; empty once saved.
    QString partielle_voitures_;
    QString partielle_decors_;
    // The dark pixels of the board picture, found once after the opening,
    // at the first search for contacts (not before the board shows).
    std::optional<masque_sombre> masque_;
    bool contacts_actifs_ = true;
    bool ecrire_journal_ = true;
    bool lecture_seule_ = false;
    std::vector<piece_touchee> contacts_;
    std::vector<piece_touchee> contacts_du_geste_;
    int vehicule_contacts_ = 0;
    std::vector<std::pair<int, piece_touchee>> marques_;
    // While an order plays: its phase and line, for the journal.
    std::optional<std::pair<int, int>> origine_ordre_;
};

// The step of a drag or a pivot on the game alone, with no journal: what
// partie::pas_geste applies.
void appliquer_pas(jeu& j, genre_piece genre, bool pivoter, double X, double Y, bool premier);

// "1 véhicule enregistré", "6 véhicules enregistrés".
QString compte(int n, const QString& nom, const QString& participe);

} // namespace vorlan
