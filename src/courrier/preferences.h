#pragma once

#include "files/resultat.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace vorlan {

// A name and a mail address, as a message's From or To names them.
struct identite {
    QString nom;
    QString adresse;
    bool operator==(const identite&) const = default;
};

// "Nom <adresse>" or a bare address, the address of the form adresse_valide
// checks; nothing otherwise.
std::optional<identite> lire_identite(const QString& texte);
// "Nom <adresse>", or the bare address when there is no name.
QString texte_identite(const identite& i);

// The sending command every mail transfer agent offers: the recipients are
// read from the message's own headers.
QString commande_envoi_defaut();

// The longest a sending command may take over one message, in seconds.
inline constexpr int delai_envoi_maximum = 3600;

// The referee's mail settings: who signs the messages, and the command each
// message is given to on its standard input.
struct preferences_courrier {
    identite arbitre;
    QString commande = commande_envoi_defaut();
    // Seconds the command may take over one message before it is ended.
    int delai_envoi = 60;
    // What the reading refused, in French with the file and its line (a
    // referee's name holding a control character, left empty); empty when
    // everything was taken.
    QString refus;
    // The Maildir the players' replies are read from (new/, cur/); empty:
    // none set.
    QString boite;
};

// The preferences kept in the INI file `fichier`; empty: the user's own
// settings of Vorlan. Missing values keep their defaults. A referee's name
// holding a control character or a line break is not taken (`refus` says
// where it is), so that it never reaches a From header.
preferences_courrier lire_preferences(const QString& fichier = {});
void ecrire_preferences(const preferences_courrier& p, const QString& fichier = {});

// The batch modes' overrides: VORLAN_EXPEDITEUR ("Nom <adresse>"),
// VORLAN_ENVOI (the sending command), VORLAN_DELAI_ENVOI (seconds a
// message) and VORLAN_BOITE (the replies' Maildir), when set. Fails, naming the variable, when VORLAN_EXPEDITEUR is
// not a name and an address or VORLAN_DELAI_ENVOI not a whole number of
// seconds from 1 to 3600.
resultat appliquer_environnement(preferences_courrier& p, const QProcessEnvironment& env);

// The sending command cut into its program and arguments, never given to a
// shell; fails on an empty command.
resultat decouper_commande(const QString& commande, QString& programme, QStringList& arguments);

} // namespace vorlan
