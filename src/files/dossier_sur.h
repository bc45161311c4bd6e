#pragma once

#include "files/fichier_texte.h"
#include "files/resultat.h"

#include <QByteArray>
#include <QString>

namespace vorlan {

// Writing, appending, removing and replacing inside a game folder without
// ever following a symbolic link. A game folder may come from someone else
// and hold planted links: every path is walked from the folder's descriptor,
// one component at a time, and a link on the way is refused. The folder
// itself (`racine`) may be reached through a link: the user chose it.
//
// Paths are ordinary paths (relative to the working folder, or absolute),
// as jeu::chemin gives them; `racine` is the game folder, empty for the
// working folder. A path that leads outside `racine` is refused.

// The reason given when a write meets a link: `chemin` is the link, and
// `dossier` says whether it stands where a folder is expected.
QString raison_lien(const QString& chemin, bool dossier);

// Why writing `chemin` would go through a link or outside `racine`; empty
// when every component between `racine` and `chemin` is a real folder and
// `chemin` itself is not a link (it may be missing).
QString raison_chemin_sur(const QString& racine, const QString& chemin);

// Replaces `chemin` by `octets`: a temporary beside it (its name followed by
// "." and six letters), written, synced and renamed over it. Either the
// whole new content is in place, or the previous file is left as it was.
// The French reason of a failure, empty on success.
QString ecrire_sur_dans(const QString& racine, const QString& chemin, const QByteArray& octets);

// The same replacement, written piece by piece (a large picture rendered in
// bands): the temporary is made at construction, the bytes go through a
// buffer, and `valider` syncs it and renames it over the target. Destroyed
// without `valider`, or after a failure, it removes its temporary and the
// target is left as it was.
class ecriture_sure {
public:
    ecriture_sure(const QString& racine, const QString& chemin);
    ~ecriture_sure();
    ecriture_sure(const ecriture_sure&) = delete;
    ecriture_sure& operator=(const ecriture_sure&) = delete;

    // False after any failure, the opening's included.
    bool ok() const { return raison_.isEmpty(); }
    // The French reason of the first failure.
    const QString& raison() const { return raison_; }
    bool ecrire(const char* donnees, qint64 taille);
    // Puts the file in place; the reason of a failure, empty on success.
    QString valider();

private:
    bool vider();
    void abandonner(int code);

    int dossier_ = -1;
    int fd_ = -1;
    QByteArray feuille_, temporaire_;
    QByteArray tampon_;
    QString raison_;
};

// The same with the messages of ecrire_octets, and its ".bak" copy (itself
// written the same safe way; when it fails nothing is replaced).
resultat ecrire_octets_dans(const QString& racine, const QString& chemin, const QByteArray& octets,
                            copie avant = copie::aucune);

// A file opened for appending, created when missing: `fd` (-1 on failure)
// with O_APPEND; `cree` when this opening made it, and then `dossier`, a
// descriptor of its folder for syncing the new entry (-1 otherwise). Both
// descriptors belong to the caller. `raison`: the French reason of a
// failure (a link, a folder, no right...), and `code` the system's errno.
struct ajout {
    int fd = -1;
    int dossier = -1;
    bool cree = false;
    int code = 0;
    QString raison;
};
ajout ouvrir_ajout(const QString& racine, const QString& chemin);

// Removes the file or folder `chemin` and everything under it. A link at
// `chemin` is refused; a link inside is removed as a link, never followed.
// Missing is success.
resultat supprimer_arbre(const QString& racine, const QString& chemin);

// Removes the file `chemin` (a link there is removed as a link).
resultat supprimer_fichier(const QString& racine, const QString& chemin);

// Makes the folder `chemin` and the missing folders above it, refusing a
// link on the way.
resultat creer_dossiers(const QString& racine, const QString& chemin);

// How a folder is put in place of another.
enum class remplacement {
    echange,        // one atomic exchange, two renames when the system refuses it
    deux_renommages // the two renames only (tests, and systems without exchange)
};

// Puts the folder `nouveau` in place of the folder `cible`, both in the same
// folder: exchanged in one step, so that `cible` is present at every
// instant, old or new; then the old tree is removed without following a
// link. Where the system has no exchange, the old folder is renamed aside
// (".<name>-XXXXXX") and the new one renamed in. The hidden leftovers of
// replacements cut short (".<name>-XXXXXX", ".<name>-ancien") go first. A
// link at `cible` or above it is refused and nothing is changed.
resultat remplacer_dossier_sur(const QString& racine, const QString& nouveau, const QString& cible,
                               remplacement comment = remplacement::echange);

// A new private folder `parent`/`prefixe`XXXXXX (six letters and digits),
// `parent` made when missing, no link on the way. Removed with everything in
// it at destruction, without following a link, unless kept.
class dossier_temporaire_sur {
public:
    dossier_temporaire_sur(const QString& racine, const QString& parent, const QString& prefixe);
    ~dossier_temporaire_sur();
    dossier_temporaire_sur(const dossier_temporaire_sur&) = delete;
    dossier_temporaire_sur& operator=(const dossier_temporaire_sur&) = delete;

    bool valide() const { return !chemin_.isEmpty(); }
    // The French message of a failed creation.
    const QString& erreur() const { return erreur_; }
    const QString& chemin() const { return chemin_; }
    // Leaves the folder where it is (it was renamed into place).
    void garder() { garde_ = true; }

private:
    QString racine_;
    QString chemin_;
    QString erreur_;
    bool garde_ = false;
};

// Why reading `chemin` would leave the game folder `racine`: the path leads
// outside it, or a link on it resolves outside it. Empty when it stays
// inside, or when nothing exists there (the reading tells that).
QString raison_lecture_hors(const QString& racine, const QString& chemin);

} // namespace vorlan
