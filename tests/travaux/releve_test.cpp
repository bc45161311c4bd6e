// The players' replies: the orders each shape of mail gives, and the job
// that takes them from a Maildir, answers them once and gathers them.
#include "travaux/courrier.h"
#include "travaux/ouverture.h"
#include "travaux/releve.h"

#include "courrier/code_sujet.h"
#include "courrier/envoi.h"
#include "journal/lire_journal.h"
#include "courrier/manifeste.h"
#include "model/generateur.h"
#include "partie/aide_partie.h"
#include "partie/partie.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace vorlan;
using vorlan::test::dossier_partie;

namespace {

// The result ends with the blank line that closes the headers, so a case appends its body
// directly. The default 8bit encoding lets bodies carry raw UTF-8 or Latin-1 bytes; one naming
// another encoding must encode its body to match.
QByteArray entetes(const QByteArray& type, const QByteArray& encodage = "8bit")
{
    return "From: Nadia <nadia@exemple.fr>\r\nTo: arbitre@exemple.fr\r\nSubject: Re: Tour 1\r\n"
           "MIME-Version: 1.0\r\nContent-Type: "
           + type + "\r\nContent-Transfer-Encoding: " + encodage + "\r\n\r\n";
}

// What the reader finds in a reply for Noire: its lines, or the start of
// its first fault.
struct forme {
    const char* nom;
    QByteArray octets;
    QStringList ordres; // expected lines, "phase:line"
    // Null means the reply must be valid and give exactly `ordres`. Otherwise it is the prefix
    // wanted of the first fault, and the lines read are not compared.
    const char* faute = nullptr;
};

// Runs one raw message through the reading chain: parse, pick the order lines out of each text
// part, then check them together as Noire's for turn 1. `etat` and `faute` are written only once
// the message has parsed; an unreadable one returns the single entry "illisible", which matches no
// expected line.
QStringList lu(const QByteArray& octets, ordres_joueur::issue& etat, QString& faute)
{
    const auto m = lire_message_recu(octets);
    if (!m)
        return {QStringLiteral("illisible")};
    // The last field holds a sentence of the letter sent to the player. The case that quotes the
    // letter without ">" repeats it word for word, so the two texts must change together.
    formulaire f{QStringLiteral("Noire"), 1, {QStringLiteral("Voici le tour 1 de votre véhicule, Noire.")}};
    std::vector<ligne_recue> lignes;
    for (const texte_recu& t : m->textes) {
        // Lines of all parts go into one list in message order, so a covering note and an attached
        // ordres.txt are judged as a single set of orders.
        const auto l = lignes_ordres(t, f);
        lignes.insert(lignes.end(), l.begin(), l.end());
    }
    const ordres_joueur o = verifier_ordres_joueur(lignes, {"Noire", "Blanche"}, 1);
    etat = o.etat;
    // value(0) gives an empty string when there is no fault, where indexing would need a non-empty
    // list.
    faute = o.fautes.value(0);
    QStringList r;
    for (const auto& [n, l] : o.lignes)
        r << QStringLiteral("%1:%2").arg(n).arg(l);
    return r;
}

} // namespace

TEST(releve, each_shape_of_reply_gives_the_players_own_orders)
{
    const QByteArray plain = "text/plain; charset=utf-8";
    // Lines written without a vehicle come back under the player's own: "z z" after "phase 1"
    // gives "1:Noire : z z". With delsp, "z  " loses one of its two spaces and joins "z d", giving
    // "z z d". The byte b0 without a charset and the bytes c2 b0 under us-ascii must both read as
    // the degree sign. In the fault case the column counts in the line as typed: the v of "z v" is
    // at column 3, though it would be at 11 in "Noire : z v".
    const std::vector<forme> formes = {
        {"quoted with Le ... a écrit and >",
         entetes(plain) + "phase 1\r\nz z\r\n\r\nLe 24 déc. 2026 à 21:05, L'Arbitre <arbitre@exemple.fr> a\r\nécrit :\r\n"
                          "> Bonjour Nadia,\r\n> phase 1\r\n> Noire : \r\n",
         {"1:Noire : z z"}},
        {"a De : / Envoyé : block",
         entetes(plain) + "Noire : z\r\n\r\nDe : L'Arbitre\r\nEnvoyé : jeudi 24 décembre 2026 21:05\r\nÀ : Nadia\r\n"
                          "Objet : Tour 1\r\n\r\nphase 1\r\nNoire : s s s\r\n",
         {"1:Noire : z"}},
        {"HTML only",
         entetes("text/html; charset=utf-8") + "<html><body><p>Bonjour,</p><p>phase 1<br>z d</p><p>phase 2<br>"
                                               "Noire : z</p></body></html>\r\n",
         {"1:Noire : z d", "2:Noire : z"}},
        {"Latin-1 without a charset, a caption with an accent",
         entetes("text/plain") + "phase 1\r\n\"Pivot Droit 15\xb0\"\r\n", {"1:Noire : \"Pivot Droit 15°\""}},
        {"us-ascii holding UTF-8",
         entetes("text/plain; charset=us-ascii") + "Bonjour, voil\xc3\xa0 :\r\nphase 1\r\n\"Pivot Droit 15\xc2\xb0\"\r\n",
         {"1:Noire : \"Pivot Droit 15°\""}},
        {"flowed with DelSp",
         entetes("text/plain; charset=utf-8; format=flowed; delsp=yes") + "phase 1\r\nz  \r\nz d\r\n",
         {"1:Noire : z z d"}},
        {"an attached ordres.txt",
         "From: nadia@exemple.fr\r\nSubject: ordres\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; "
         "boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nCi-joint mes ordres.\r\n--b\r\n"
         "Content-Type: text/plain; name=ordres.txt\r\nContent-Disposition: attachment; filename=ordres.txt\r\n"
         "Content-Transfer-Encoding: base64\r\n\r\n"
             + QByteArray("\xef\xbb\xbfphase 1\r\nNoire : z\r\n").toBase64() + "\r\n--b--\r\n",
         {"1:Noire : z"}},
        {"a signature", entetes(plain) + "phase 1\r\nz\r\n-- \r\nNadia\r\nz z z\r\n", {"1:Noire : z"}},
        {"the form filled inside a full quote",
         entetes(plain) + "Merci !\r\n\r\nLe 24 déc. 2026, L'Arbitre a écrit :\r\n> Vos ordres :\r\n"
                          "> --- ordres de Noire, tour 1 ---\r\n> phase 1\r\n> Noire : \r\nz d\r\n> phase 2\r\n"
                          "> Noire : \r\n> Noire : x\r\n> --- fin des ordres ---\r\n> -- \r\n> L'Arbitre\r\n",
         {"1:Noire : z d", "2:Noire : x"}},
        {"a greeting, the letter quoted without >",
         entetes(plain) + "Bonjour,\r\nVoici le tour 1 de votre véhicule, Noire.\r\nphase 1\r\nz\r\nCordialement\r\n",
         {"1:Noire : z"}},
        {"a fault, told at his own line and column", entetes(plain) + "phase 1\r\nz v\r\n", {},
         "le message, ligne 2, colonne 3"},
        {"another vehicle named", entetes(plain) + "phase 1\r\nBlanche : z\r\n", {}, "le message, ligne 2 : ces ordres"},
    };
    for (const forme& f : formes) {
        // Every row runs through the same assertions, so the row's name in the trace is what tells
        // which shape failed.
        SCOPED_TRACE(f.nom);
        ordres_joueur::issue etat{};
        QString faute;
        const QStringList ordres = lu(f.octets, etat, faute);
        if (f.faute) {
            // Any state but valide passes here; what pins the fault down is the text checked next.
            EXPECT_NE(etat, ordres_joueur::issue::valide);
            EXPECT_TRUE(faute.startsWith(QString::fromUtf8(f.faute))) << faute.toStdString();
        } else {
            EXPECT_EQ(etat, ordres_joueur::issue::valide) << faute.toStdString();
            EXPECT_EQ(ordres, f.ordres) << ordres.join('|').toStdString();
        }
    }
}

TEST(releve, flowed_text_joins_only_its_soft_breaks_and_keeps_the_signature_line)
{
    // A trailing space marks a soft break, so "un " joins "deux" and keeps its space. The
    // signature separator "-- " also ends in a space but must stay a line of its own, or the
    // signature could no longer be told from the orders.
    EXPECT_EQ(defluer(QStringLiteral("un \ndeux\n-- \nNadia"), false), QStringLiteral("un deux\n-- \nNadia"));
    // With the second argument true, the space that marked the break is deleted as well, so the
    // halves meet: "undeux".
    EXPECT_EQ(defluer(QStringLiteral("un \ndeux"), true), QStringLiteral("undeux"));
    // Two lines quoted at the same depth join under one mark, the second "> " being dropped. "b"
    // has no trailing space, so "c" stays on its own line.
    EXPECT_EQ(defluer(QStringLiteral("> a \n> b\nc"), false), QStringLiteral("> a b\nc"));
    // The byte order mark goes, and both CRLF and a lone CR become LF. The literal is split after
    // \xbf because the hex escape would otherwise take the following "a" as one more digit.
    EXPECT_EQ(decoder_texte("\xef\xbb\xbf" "a\r\nb\rc", {}), QStringLiteral("a\nb\nc"));
    EXPECT_EQ(decoder_texte("caf\xe9", "iso-8859-15"), QStringLiteral("café"));
    // Alone, 0x80 is not valid UTF-8, and in Latin-1 it is a control character; the euro sign is
    // its meaning in windows-1252, so that is the fallback expected when no charset is given.
    EXPECT_EQ(decoder_texte("\x80", {}), QStringLiteral("€"));
}

namespace {

// A game of two players whose turn mail is prepared, and a Maildir.
struct table_releve {
    dossier_partie d;
    generateur g;
    // Members are initialised in the order they are declared, so `g` must stay above `p`, which is
    // built from it.
    partie p{g};
    preferences_courrier prefs;
    manifeste m;
    QByteArray secret;
    int numero = 0;

    // The order of the steps matters: the players' file is written before the game is opened, the
    // game is opened before its mail is prepared, and the manifest is read once the preparation
    // has written it. The checks are EXPECT because the ASSERT macros return from the function,
    // which a constructor does not allow; a failed setup therefore still goes on into the test
    // body.
    table_releve()
    {
        d.ecrire("joueurs.txt", "Noire;Nadia;nadia@exemple.fr\r\nBlanche;Bruno;bruno@exemple.fr\r\n");
        // The sending command is a script that appends its standard input, then a newline, to the
        // file given as its first argument. Messages "sent" thus pile up in one local file that
        // the tests can search.
        d.ecrire("envoi.sh", "cat >> \"$1\"; echo >> \"$1\"\n");
        prefs.arbitre = {QStringLiteral("L'Arbitre"), QStringLiteral("arbitre@exemple.fr")};
        // Both paths are filled in by one arg() call, so a "%2" inside the first path would not be
        // taken for the second placeholder.
        prefs.commande = QStringLiteral("/bin/sh \"%1\" \"%2\"").arg(d.chemin("envoi.sh"), d.chemin("envoyes"));
        prefs.boite = d.chemin("boite");
        for (const char* s : {"boite/new", "boite/cur", "boite/tmp"})
            QDir().mkpath(d.chemin(s));
        ouverture_lot o;
        o.dossier = d.dossier();
        EXPECT_TRUE(ouvrir_en_lot(p, o).ok());
        EXPECT_TRUE(preparer_courrier_tour(p, prefs).ok());
        EXPECT_TRUE(lire_manifeste(d.lire("courrier/tour-1/manifeste.txt"), m).ok);
        EXPECT_TRUE(secret_courrier(d.dossier(), secret, false).ok);
    }
    // The Message-ID of the turn mail for that vehicle, which a reply quotes to join its thread.
    // An unknown vehicle gives an empty id, and reponse() then leaves out In-Reply-To without
    // complaint, so a misspelt name changes what a test sends.
    QByteArray id(const char* vehicule) const
    {
        for (const message_manifeste& x : m.messages)
            if (x.vehicule == QLatin1String(vehicule))
                return x.message_id;
        return {};
    }
    // A message delivered into new/, `secondes` after the first.
    QString livrer(const QByteArray& octets, int secondes)
    {
        // The counter keeps names distinct even for two deliveries in the same second; the first
        // one, a second after the base, is "1767600001.M1.hote".
        const QString nom = QStringLiteral("%1.M%2.hote").arg(1767600000 + secondes).arg(++numero);
        const QString chemin = QDir(d.chemin("boite/new")).filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
        f.close();
        // The time is set after the content has been written and closed, as a later write would
        // change it again. ReadWrite is needed because WriteOnly alone would truncate the file.
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::fromSecsSinceEpoch(1767600000 + secondes), QFileDevice::FileModificationTime);
        return nom;
    }
    // Counts answers only: the header must start a line, and turn mail sent by the same command
    // adds nothing. In the journal test, two turn mails and two answers give 2.
    int envoyes() const { return static_cast<int>(d.lire("envoyes").count("\nIn-Reply-To: <")); }
};

QByteArray reponse(const char* de, const QByteArray& sujet, const QByteArray& fil, const char* date, const char* texte)
{
    // The Message-ID is a hash of text, sender and date, so different messages get different ids
    // while the same arguments give the same bytes again, which the archive comparison relies on.
    // `date` is only what the sender claims; the arrival time is set apart, by livrer().
    return "From: " + QByteArray(de) + "\r\nTo: arbitre@exemple.fr\r\nSubject: " + sujet
           + "\r\nMessage-ID: <" + QByteArray::number(qHash(QByteArray(texte) + de + date)) + "@ailleurs.fr>\r\n"
           + (fil.isEmpty() ? QByteArray() : "In-Reply-To: <" + fil + ">\r\n") + "Date: " + date
           + "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + texte;
}

} // namespace

TEST(releve, the_job_takes_each_players_replies_refuses_the_others_answers_once_and_gathers_the_orders)
{
    table_releve t;
    // The code is worked out from the game's own secret for turn 1 and Blanche, so a message can
    // carry a valid one without answering any thread.
    const QByteArray code = code_sujet(t.secret, 1, QStringLiteral("Blanche")).toUtf8();
    // The address is in capitals here and in small letters in joueurs.txt; it must still be
    // recognised.
    t.livrer(reponse("Nadia <NADIA@exemple.fr>", "Re: Tour 1", t.id("Noire"), "Thu, 24 Dec 2026 21:05:00 +0100",
                     "phase 1\r\nz\r\n"),
             1);
    // A new message with Bruno's code, then one answering Nadia's thread
    // from Bruno, one forged with Bruno's code, a stranger's, and Nadia's
    // second orders carrying an earlier Date.
    t.livrer(reponse("bruno@exemple.fr", "Mes ordres [" + code + "]", {}, "Thu, 24 Dec 2026 22:00:00 +0100",
                     "phase 1\r\nBlanche : z d\r\nphase 2\r\nx\r\n"),
             2);
    t.livrer(reponse("bruno@exemple.fr", "Re: Tour 1", t.id("Noire"), "Thu, 24 Dec 2026 22:01:00 +0100", "phase 1\r\nz\r\n"), 3);
    t.livrer(reponse("mallory@exemple.fr", "Re: [" + code + "]", {}, "Thu, 24 Dec 2026 22:02:00 +0100", "phase 1\r\nz\r\n"), 4);
    const QString etranger = t.livrer(reponse("ami@exemple.fr", "Salut", {}, "Thu, 24 Dec 2026 22:03:00 +0100", "Salut !\r\n"), 5);
    // Delivered last, at second 6, but dated 20:00, before the 21:05 of the first. Arrival must
    // decide which orders stand, and the Date only earns a warning.
    t.livrer(reponse("nadia@exemple.fr", "Re: Tour 1", t.id("Noire"), "Thu, 24 Dec 2026 20:00:00 +0100",
                     "phase 1\r\nz z\r\n"),
             6);

    options_releve o;
    o.repondre = true;
    const bilan b = relever_courrier(t.p, t.prefs, o);
    // Refused messages are an ordinary outcome and do not make the run fail.
    ASSERT_TRUE(b.ok()) << b.message_echecs().toStdString();
    const QStringList lignes = b.sortie.split('\n', Qt::SkipEmptyParts);
    // Six messages were delivered; the one with neither code nor thread gets no line.
    ASSERT_EQ(lignes.size(), 5) << b.sortie.toStdString();
    EXPECT_EQ(lignes[0], QStringLiteral("recu;Nadia;Noire;valide;"));
    EXPECT_EQ(lignes[1], QStringLiteral("recu;Bruno;Blanche;valide;"));
    EXPECT_TRUE(lignes[2].startsWith(QStringLiteral("recu;Bruno;Blanche;refuse;ce message répond au courrier de Nadia")))
        << lignes[2].toStdString();
    EXPECT_TRUE(lignes[3].startsWith(QStringLiteral("recu;mallory@exemple.fr;Blanche;refuse;"))) << lignes[3].toStdString();
    EXPECT_EQ(lignes[4], QStringLiteral("recu;Nadia;Noire;valide;"));

    // Taken ones marked seen in cur/, the stranger's left in new/.
    EXPECT_EQ(QDir(t.d.chemin("boite/new")).entryList(QDir::Files), QStringList{etranger});
    const QStringList cur = QDir(t.d.chemin("boite/cur")).entryList(QDir::Files);
    EXPECT_EQ(cur.size(), 5);
    // In a Maildir, the suffix ":2,S" is the flag for a seen message.
    for (const QString& n : cur)
        EXPECT_TRUE(n.endsWith(QLatin1String(":2,S"))) << n.toStdString();
    // Archived byte for byte, with their answers, summed.
    const QDir recus(t.d.chemin("courrier/tour-1/recus"));
    // The stranger's is kept and not answered; Bruno's answer on Nadia's
    // thread tells him nothing of her.
    EXPECT_EQ(recus.entryList({"*.reponse.eml"}, QDir::Files).size(), 4);
    EXPECT_FALSE(QFile::exists(t.d.chemin("courrier/tour-1/recus/004-blanche.reponse.eml")));
    // Archive numbers run over all the messages taken, whatever the vehicle, so the fourth is
    // 004-blanche and the next one 005-noire.
    EXPECT_TRUE(QFile::exists(t.d.chemin("courrier/tour-1/recus/004-blanche.eml")));
    const QByteArray a_bruno = t.d.lire("courrier/tour-1/recus/003-blanche.reponse.eml");
    EXPECT_TRUE(a_bruno.contains("To: bruno@exemple.fr")) << a_bruno.toStdString();
    EXPECT_TRUE(a_bruno.contains("autre joueur")) << a_bruno.toStdString();
    EXPECT_FALSE(a_bruno.contains("Nadia")) << a_bruno.toStdString();
    EXPECT_EQ(t.d.lire("courrier/tour-1/recus/001-noire.eml"),
              reponse("Nadia <NADIA@exemple.fr>", "Re: Tour 1", t.id("Noire"), "Thu, 24 Dec 2026 21:05:00 +0100",
                      "phase 1\r\nz\r\n"));
    // One line per archived file: five messages and four answers make 9.
    EXPECT_EQ(t.d.lire("courrier/tour-1/recus/SHA256SUMS").count('\n'), 9);
    // Nadia's later orders replace her first, and her answer says so and
    // warns of the date.
    const QByteArray derniere = t.d.lire("courrier/tour-1/recus/005-noire.reponse.eml");
    EXPECT_TRUE(derniere.contains("remplacent")) << derniere.toStdString();
    // The accent may travel quoted-printable, as =C3=A9, or as raw UTF-8; either is accepted.
    EXPECT_TRUE(derniere.contains("date ant=C3=A9rieure") || derniere.contains("date antérieure"));
    // The gathered file is Latin-1 with CRLF line ends, grouped by phase and then by vehicle.
    // Noire has "z z", from her player's second message, and no line in phase 2, where only
    // Blanche gave orders.
    EXPECT_EQ(t.d.lire("ordres.txt"),
              QByteArray("# Tour 1, ordres re\xe7us par courrier\r\nphase 1\r\nNoire : z z\r\nBlanche : z d\r\nphase 2\r\n"
                         "Blanche : x\r\n"));
    EXPECT_EQ(t.envoyes(), 4);

    // A second run takes nothing and answers nothing again.
    const bilan deux = relever_courrier(t.p, t.prefs, o);
    ASSERT_TRUE(deux.ok()) << deux.message_echecs().toStdString();
    // The message left in new/ is met again on this run and must still produce no line.
    EXPECT_TRUE(deux.sortie.isEmpty()) << deux.sortie.toStdString();
    EXPECT_EQ(t.envoyes(), 4);
}

TEST(releve, the_referees_own_mail_in_the_box_is_no_reply_and_is_left_untouched)
{
    table_releve t;
    const QByteArray code = code_sujet(t.secret, 1, QStringLiteral("Blanche")).toUtf8();
    // A copy of the turn mail he sent Nadia, and an answer of his own that
    // carries Bruno's code in its subject.
    const QString copie = t.livrer(t.d.lire("courrier/tour-1/noire.eml"), 1);
    // It carries a valid code, so the code alone would file it under Blanche; the referee's
    // address, capital included, has to rule it out first.
    const QString sienne = t.livrer(reponse("L'Arbitre <Arbitre@exemple.fr>", "Re: Re: Tour 1 [" + code + "]", {},
                                            "Thu, 24 Dec 2026 21:05:00 +0100", "Ordres reçus pour Blanche.\r\n"),
                                    2);
    t.livrer(reponse("bruno@exemple.fr", "Mes ordres [" + code + "]", {}, "Thu, 24 Dec 2026 22:00:00 +0100",
                     "phase 1\r\nz\r\n"),
             3);
    options_releve o;
    o.repondre = true;
    const bilan b = relever_courrier(t.p, t.prefs, o);
    ASSERT_TRUE(b.ok()) << b.message_echecs().toStdString();
    EXPECT_EQ(b.sortie, QStringLiteral("recu;Bruno;Blanche;valide;\n"));
    // Names begin with the delivery second, so sorting by name puts `copie`, at 1, before
    // `sienne`, at 2.
    EXPECT_EQ(QDir(t.d.chemin("boite/new")).entryList(QDir::Files, QDir::Name), (QStringList{copie, sienne}));
    EXPECT_EQ(t.envoyes(), 1);
}

// The journal keeps the history of the replies: a line per message taken
// and per answer, after the turn mail's lines, which alone say what turn
// mail went; a message from an address that is no player's is nobody's.
TEST(releve, the_journal_notes_each_message_taken_and_each_answer_and_no_answer_counts_as_turn_mail)
{
    table_releve t;
    // The fixture only prepares the turn mail. It is sent here so that the journal already holds
    // its lines before any reply comes in.
    ASSERT_TRUE(envoyer_courrier_tour(t.p, t.prefs, {}).ok());
    const QString journal = fichier_journal(t.d.dossier());
    const journal_lu avant = lire_journal(journal);
    const QStringList envoyes = messages_envoyes(avant, 1);
    ASSERT_EQ(envoyes.size(), 2) << envoyes.join(' ').toStdString();
    const QByteArray code = code_sujet(t.secret, 1, QStringLiteral("Blanche")).toUtf8();
    t.livrer(reponse("nadia@exemple.fr", "Re: Tour 1", t.id("Noire"), "Thu, 24 Dec 2026 21:05:00 +0100", "phase 1\r\nz\r\n"),
             1);
    t.livrer(reponse("bruno@exemple.fr", "Mes ordres [" + code + "]", {}, "Thu, 24 Dec 2026 21:30:00 +0100",
                     "phase 1\r\nz v\r\n"),
             2);
    t.livrer(reponse("mallory@exemple.fr", "Re: [" + code + "]", {}, "Thu, 24 Dec 2026 22:02:00 +0100", "phase 1\r\nz\r\n"),
             3);
    options_releve o;
    o.repondre = true;
    const bilan b = relever_courrier(t.p, t.prefs, o);
    ASSERT_TRUE(b.ok()) << b.message_echecs().toStdString();
    // The stranger's message is noted, not answered.
    ASSERT_EQ(t.envoyes(), 2);

    const journal_lu lu = lire_journal(journal);
    // The streamed message is evaluated only when the assertion fails, so dommages[0] is not read
    // from an empty list.
    ASSERT_TRUE(lu.dommages.empty()) << lu.dommages[0].message().toStdString();
    // These point into `lu`, which is const and outlives them, so its vector cannot move under
    // them.
    std::vector<const evenement*> nouveaux;
    // The journal only grows, so its length before the run is where the new events begin.
    for (std::size_t k = avant.evenements.size(); k < lu.evenements.size(); ++k)
        nouveaux.push_back(&lu.evenements[k]);
    // Three messages taken and two answers. A wrong count must stop the test here, since the loop
    // below indexes up to 4.
    ASSERT_EQ(nouveaux.size(), 5u);
    struct attendu_recu {
        const char *joueur, *vehicule, *issue, *fichier;
    };
    const attendu_recu recus[] = {
        {"Nadia", "Noire", "valide", "courrier/tour-1/recus/001-noire.eml"},
        {"Bruno", "Blanche", "a_corriger", "courrier/tour-1/recus/002-blanche.eml"},
        {"mallory@exemple.fr", "Blanche", "refuse", "courrier/tour-1/recus/003-blanche.eml"},
    };
    // The three receipts come first, then the answers in the same order, so the answer to message
    // k is event k + 3. This holds because the unanswered message is the last; placed earlier, it
    // would shift the answers after it.
    for (std::size_t k = 0; k < 3; ++k) {
        const auto* r = std::get_if<recu_journal>(&nouveaux[k]->donnees);
        ASSERT_NE(r, nullptr) << k;
        EXPECT_EQ(r->joueur, recus[k].joueur);
        EXPECT_EQ(r->vehicule, recus[k].vehicule);
        EXPECT_EQ(r->issue, recus[k].issue);
        EXPECT_EQ(r->fichier, recus[k].fichier);
        if (k == 2) {
            EXPECT_FALSE(QFile::exists(t.d.chemin("courrier/tour-1/recus/003-blanche.reponse.eml")));
            // There is no event 3 + 2 = 5 to read, so the loop must leave before the lookup below.
            continue;
        }
        // The answer of that message, with the Message-ID it went with.
        const auto* e = std::get_if<reponse_journal>(&nouveaux[k + 3]->donnees);
        ASSERT_NE(e, nullptr) << k;
        EXPECT_EQ(e->joueur, recus[k].joueur);
        // Turns "001-noire.eml" into "001-noire.reponse.eml", the name the answer is archived
        // under.
        const QString fichier = QString::fromUtf8(recus[k].fichier).replace(".eml", ".reponse.eml");
        EXPECT_EQ(QString::fromStdString(e->fichier), fichier);
        const auto sienne = lire_message_recu(t.d.lire(fichier.toUtf8().constData()));
        ASSERT_TRUE(sienne.has_value());
        // Without this check, two empty ids would pass the comparison that follows.
        EXPECT_FALSE(sienne->message_id.isEmpty());
        EXPECT_EQ(QByteArray::fromStdString(e->message_id), sienne->message_id);
        EXPECT_TRUE(e->reussi);
    }
    // What turn mail went is what it was: no answer counts, and nothing is
    // left to send or to prepare again.
    EXPECT_EQ(messages_envoyes(lu, 1), envoyes);
    const etat_courrier e = examiner_courrier(t.p);
    EXPECT_EQ(e.tour, 1);
    EXPECT_FALSE(e.perime) << e.refus.join(' ').toStdString();
    EXPECT_TRUE(e.a_envoyer.isEmpty()) << e.a_envoyer.join(' ').toStdString();

    // The referee's reading: Mallory's message shows apart, Bruno's row
    // has his own message only.
    const releve_tour r = lire_releve(t.p);
    ASSERT_EQ(r.etrangers.size(), 1u);
    EXPECT_EQ(r.etrangers[0].de, QStringLiteral("mallory@exemple.fr"));
    EXPECT_EQ(r.etrangers[0].vehicule, QStringLiteral("Blanche"));
    EXPECT_EQ(r.etrangers[0].archive, QStringLiteral("courrier/tour-1/recus/003-blanche.eml"));
    // The base time plus the 3 seconds given to livrer(), not the 22:02 of the Date header.
    EXPECT_EQ(r.etrangers[0].arrivee, QDateTime::fromSecsSinceEpoch(1767600003));
    EXPECT_TRUE(r.etrangers[0].raison.contains(QStringLiteral("n'est pas son adresse"))) << r.etrangers[0].raison.toStdString();
    ASSERT_EQ(r.joueurs.size(), 2u);
    EXPECT_EQ(r.joueurs[1].vehicule, QStringLiteral("Blanche"));
    // The forged message names Blanche too, and would make this 2 if rows were counted by vehicle
    // alone.
    EXPECT_EQ(r.joueurs[1].messages, 1);

    // A second run notes nothing.
    const bilan deux = relever_courrier(t.p, t.prefs, o);
    ASSERT_TRUE(deux.ok()) << deux.message_echecs().toStdString();
    EXPECT_EQ(lire_journal(journal).evenements.size(), lu.evenements.size());
}
