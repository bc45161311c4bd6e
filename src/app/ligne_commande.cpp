/*
 * Turns the words of the command line into one options value, or into a text and an exit code when
 * the run must stop at once. analyser_ligne gives the list to Qt's parser, copies the flags,
 * checks which ones go together, reads the numbers and last sorts the free names into a game
 * folder or piece files. The first rule broken returns through erreur, so one message is given
 * however many faults the line has. main() calls arguments_programme, analyser_ligne and
 * sans_fenetre in that order before it builds QApplication. The functions share no state beyond
 * the constant list of zooms.
 */
#include "app/ligne_commande.h"

#include "export/image_vue.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <array>

namespace vorlan {

namespace {

// The factors of the zoom menu: "x1/2" and "x1" to "x20".
constexpr std::array<double, 8> zooms{0.5, 1, 2, 3, 4, 5, 10, 20};

// Builds an answer that ends the run. It starts from a fresh options, so whatever analyser_ligne
// had already filled in is dropped, and main() picks the output stream from the code alone.
options arret(int code, const QString& texte)
{
    options o;
    o.terminer = true;
    o.code = code;
    o.sortie = texte;
    return o;
}

// The final newline is part of the text, since main() prints it as it stands.
options erreur(const QString& message)
{
    return arret(code_erreur_ligne, QStringLiteral("vorlan : %1\nPour l'aide : vorlan --help\n").arg(message));
}

// "0.5" and "0,5" both read, since a French user types the comma.
std::optional<double> lire_facteur(QString texte)
{
    // Each comma is replaced, so "1,5,0" becomes "1.5.0", which is no number and is refused.
    texte.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    // The C locale takes the dot as decimal sign whatever the system's language, which is why the
    // comma was turned into a dot first.
    const double k = QLocale::c().toDouble(texte.trimmed(), &ok);
    return ok ? std::optional<double>(k) : std::nullopt;
}

// Accepts just the factors of the menu: "2" and "2,0" both give 2, while "2.5" gives nothing. The
// help text and the --zoom error spell out the same list by hand, so a change to zooms must be
// made there too.
std::optional<double> lire_zoom(const QString& texte)
{
    // An empty optional equals none of the factors, so text that is no number needs no test of its
    // own. Comparing doubles with == holds here because 0.5 and the whole numbers are stored
    // exactly.
    const std::optional<double> k = lire_facteur(texte);
    for (double z : zooms)
        if (k == z)
            return k;
    return std::nullopt;
}

// The view pictures' scale: a factor of the "x1" size, up to the largest zoom.
std::optional<double> lire_echelle(const QString& texte)
{
    // The test is written !(f > 0) rather than f <= 0 because a comparison with NaN is false: this
    // way NaN is refused with zero and the negatives. The bound itself is accepted: 20 passes,
    // 20.5 does not.
    const std::optional<double> f = lire_facteur(texte);
    if (!f || !(*f > 0) || *f > zooms.back())
        return std::nullopt;
    return f;
}

// QCommandLineParser's own messages are English unless Qt's translations are
// loaded, and analyser_ligne runs before they are: say it in French here.
QString raison_refus(const QCommandLineParser& p, const QStringList& arguments,
                     const QStringList& avec_valeur)
{
    // Unknown names come first because they explain the refusal whatever else is on the line, and
    // all of them are told at once.
    const QStringList inconnues = p.unknownOptionNames();
    if (inconnues.size() == 1)
        return QStringLiteral("option inconnue : %1").arg(inconnues.front());
    if (inconnues.size() > 1)
        return QStringLiteral("options inconnues : %1").arg(inconnues.join(QStringLiteral(", ")));
    // Starts at 1 to pass over the program's name, and stops at the first argument that explains
    // the refusal.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // After a bare "--" the parser takes the rest as names, even those that begin with a dash.
        if (a == QLatin1String("--"))
            break;
        if (!a.startsWith(QLatin1Char('-')))
            continue;
        // "-v=1" is read as "--v=1": both forms are refused the same way.
        const qsizetype tirets = a.startsWith(QLatin1String("--")) ? 2 : 1;
        const QString nom = a.mid(tirets);
        // A value may be the next argument, so it is surely lacking when the option ends the line:
        // "vorlan --zoom" gives "l'option --zoom attend une valeur".
        if (avec_valeur.contains(nom) && i + 1 == arguments.size())
            return QStringLiteral("l'option %1 attend une valeur").arg(a);
        // For "--vues=1" the name is "vues=1" and the sign is at 4, so "vues" is looked up, is not
        // among the options with a value, and is refused. A sign at 0 leaves no name to report.
        const qsizetype egal = nom.indexOf(QLatin1Char('='));
        if (egal > 0 && !avec_valeur.contains(nom.left(egal)))
            return QStringLiteral("l'option %1%2 ne prend pas de valeur").arg(a.left(tirets), nom.left(egal));
    }
    // No case above matched: Qt's own wording is better than no reason.
    return p.errorText();
}

} // namespace

QString texte_aide()
{
    // The %1 in the text is filled from the export's own limit, in millions, so the help follows
    // that constant. A second %1 added to the text would receive the same number.
    return QStringLiteral(
        "Utilisation : vorlan [options] [DOSSIER | VÉHICULES [DÉCORS]]\n"
        "\n"
        "Vorlan, l'outil de l'arbitre des parties de combat de véhicules sur plateau.\n"
        "Sans argument, Vorlan ouvre la partie du dossier courant : « config.txt »,\n"
        "« cars.txt » et « decors.txt ».\n"
        "\n"
        "Arguments :\n"
        "  DOSSIER        le dossier d'une partie, celui qui contient « config.txt »\n"
        "  VÉHICULES      le fichier des véhicules, dans le dossier courant\n"
        "                 (« cars.txt » par défaut)\n"
        "  DÉCORS         le fichier des décors, dans le dossier courant\n"
        "                 (« decors.txt » par défaut)\n"
        "  Un nom qui contient des espaces s'écrit entre guillemets.\n"
        "\n"
        "Options :\n"
        "  --vues         écrit le fichier de vue et l'image de chaque véhicule,\n"
        "                 sans ouvrir de fenêtre\n"
        "  --image        écrit l'image du plateau « img.bmp », sans ouvrir de fenêtre\n"
        "  --zoom K       le zoom, comme au menu : 0.5 (x1/2), 1, 2, 3, 4, 5, 10 ou 20\n"
        "  --echelle F    avec --vues : les images de vue à F fois la taille du zoom x1\n"
        "                 (1 par défaut, jusqu'à 20 ; 2.5 ou 2,5) ; une image de vue\n"
        "                 a au plus %1 millions de pixels, ce qui borne F selon\n"
        "                 le plateau (le message d'erreur donne la plus grande)\n"
        "  --partiel      avec --vues, --image ou --ordres : quand la lecture d'un\n"
        "                 fichier de pièces s'arrête avant la fin, écrit quand même\n"
        "                 les fichiers des pièces lues, et --ordres enregistre les\n"
        "                 véhicules lus dans cars_cur.txt (sans --partiel, rien\n"
        "                 n'est écrit et le code de sortie est 1)\n"
        "  --depart       avec --vues, --image, --ordres ou --courrier : les positions\n"
        "                 de départ ; sans elle, celles que la fenêtre propose de\n"
        "                 reprendre : « cars_cur.txt » s'il a été enregistré après\n"
        "                 « cars.txt » (sauf quand VÉHICULES est nommé), puis les\n"
        "                 mouvements notés par le journal depuis la dernière sauvegarde\n"
        "  --ordres FICHIER  joue les ordres du fichier (docs/ordres.md) sans ouvrir de\n"
        "                 fenêtre, enregistre « cars_cur.txt » et écrit chaque contact\n"
        "                 (contact;PHASE;COMMANDE;VÉHICULE;TOUCHÉ) puis chaque position\n"
        "                 (pose;VÉHICULE;X;Y;CAP) ; sort avec 2 si le texte a des fautes\n"
        "  --courrier     écrit le courrier du tour de chaque joueur de « joueurs.txt »\n"
        "                 dans « courrier/tour-N/ », sans ouvrir de fenêtre\n"
        "  --envoyer      avec --courrier : envoie les messages du tour pas encore\n"
        "                 envoyés (le courrier est d'abord écrit s'il ne l'est pas) ;\n"
        "                 un courrier écrit avant un mouvement n'est pas envoyé\n"
        "  --preparer     avec --envoyer : écrit d'abord à nouveau le courrier\n"
        "                 préparé avant un mouvement, puis l'envoie\n"
        "  --relever      relève les réponses des joueurs dans la boîte Maildir\n"
        "                 (préférence « courrier/boite », ou VORLAN_BOITE), les\n"
        "                 archive dans « courrier/tour-N/recus/ », rassemble leurs\n"
        "                 ordres valides dans « ordres.txt » (l'ancien gardé en\n"
        "                 « ordres.txt.bak ») et écrit une ligne par message pris :\n"
        "                 recu;JOUEUR;VÉHICULE;valide|a_corriger|refuse|en_retard;RAISON\n"
        "  --repondre     avec --relever : envoie à chaque message sa réponse, une\n"
        "                 seule fois, par la commande d'envoi ; après l'échéance du tour\n"
        "                 et sa grâce, --relever applique la règle des retards\n"
        "                 (« echeances.txt ») aux joueurs sans ordres valides\n"
        "                 (retard;JOUEUR;RÈGLE), sauf si l'échéance est passée sans\n"
        "                 relevé (echeance;passee_sans_releve)\n"
        "  --confirmer-retard  avec --relever : applique la règle des retards même\n"
        "                 si l'échéance est passée sans relevé du courrier\n"
        "  --echeance \"AAAA-MM-JJ HH:MM\"  fixe l'échéance des ordres qui répondent au\n"
        "                 courrier du tour, à l'heure locale de l'arbitre, notée au\n"
        "                 journal ; une échéance déjà passée est refusée\n"
        "  --rappels      écrit pour chaque joueur sans ordres valides le rappel dû\n"
        "                 (rappel;JOUEUR;du|deja|pas_du) ; avec --envoyer, l'envoie sur\n"
        "                 le fil de son courrier du tour, une seule fois\n"
        "                 (rappel;JOUEUR;envoye|deja|pas_du|echec)\n"
        "  --demo         ouvre une copie de la partie de démonstration\n"
        "  -h, --help     affiche cette aide\n"
        "  -v, --version  affiche la version\n"
        "\n"
        "Environnement, avec --courrier, --relever ou --rappels :\n"
        "  VORLAN_EXPEDITEUR  l'arbitre, « Nom <adresse> », à la place des préférences\n"
        "  VORLAN_ENVOI       la commande d'envoi, à la place des préférences\n"
        "                     (par défaut « /usr/sbin/sendmail -t -oi »)\n"
        "  VORLAN_DELAI_ENVOI les secondes de la commande pour chaque message\n"
        "                     (60 par défaut, de 1 à 3600)\n"
        "  VORLAN_BOITE       la boîte Maildir des réponses, à la place des préférences\n")
        .arg(pixels_maximum_vue / 1'000'000);
}

options analyser_ligne(const QStringList& arguments)
{
    QCommandLineParser p;
    // Makes "-vues" mean "--vues"; by default Qt would read it as the short options v, u, e and s.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The descriptions stay empty because --help prints texte_aide, not the help Qt would build; a
    // new option must be described there by hand.
    const QCommandLineOption aide({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption vues(QStringLiteral("vues"), QString());
    const QCommandLineOption image(QStringLiteral("image"), QString());
    const QCommandLineOption demo(QStringLiteral("demo"), QString());
    const QCommandLineOption partiel(QStringLiteral("partiel"), QString());
    const QCommandLineOption depart(QStringLiteral("depart"), QString());
    const QCommandLineOption courrier(QStringLiteral("courrier"), QString());
    const QCommandLineOption envoyer(QStringLiteral("envoyer"), QString());
    const QCommandLineOption relever(QStringLiteral("relever"), QString());
    const QCommandLineOption repondre(QStringLiteral("repondre"), QString());
    const QCommandLineOption preparer(QStringLiteral("preparer"), QString());
    const QCommandLineOption confirmer_retard(QStringLiteral("confirmer-retard"), QString());
    const QCommandLineOption rappels(QStringLiteral("rappels"), QString());
    // Naming the value, here DATE, is what makes an option take one. Such an option must also join
    // the names given to raison_refus below, or its refusals would be explained wrongly.
    const QCommandLineOption echeance(QStringLiteral("echeance"), QString(), QStringLiteral("DATE"));
    const QCommandLineOption zoom(QStringLiteral("zoom"), QString(), QStringLiteral("K"));
    const QCommandLineOption echelle(QStringLiteral("echelle"), QString(), QStringLiteral("F"));
    const QCommandLineOption ordres(QStringLiteral("ordres"), QString(), QStringLiteral("FICHIER"));
    p.addOptions({aide, version, vues, image, demo, partiel, depart, courrier, envoyer, preparer, zoom, echelle, ordres});
    p.addOptions({relever, repondre});
    p.addOptions({confirmer_retard, rappels, echeance});

    // parse() reports a failure and returns, where process() would print and exit by itself. An
    // unknown option is refused even beside --help.
    if (!p.parse(arguments))
        return erreur(raison_refus(p, arguments, zoom.names() + echelle.names() + ordres.names() + echeance.names()));
    // Help and version are answered before the rules on combinations, so "--preparer --help" still
    // shows the help.
    if (p.isSet(aide))
        return arret(0, texte_aide());
    if (p.isSet(version))
        return arret(0, QStringLiteral("Vorlan " VORLAN_VERSION "\n"));

    options o;
    o.vues = p.isSet(vues);
    o.image = p.isSet(image);
    o.demo = p.isSet(demo);
    o.partiel = p.isSet(partiel);
    o.courrier = p.isSet(courrier);
    o.envoyer = p.isSet(envoyer);
    o.rappels = p.isSet(rappels);
    // The reminders count too: --rappels --envoyer is a valid pair without --courrier.
    if (o.envoyer && !o.courrier && !o.rappels)
        return erreur(QStringLiteral("--envoyer envoie le courrier du tour : il ne sert qu'avec --courrier"));
    o.confirmer_retard = p.isSet(confirmer_retard);
    if (p.isSet(echeance)) {
        o.echeance = p.value(echeance);
        // An empty date must stop here: from now on an empty o.echeance means that the option was
        // not given. The form of the date is not checked at this point.
        if (o.echeance.isEmpty())
            return erreur(QStringLiteral("--echeance attend une date, « AAAA-MM-JJ HH:MM »"));
    }
    // Counts the kinds of work asked for, with --vues, --image and --demo as one kind. "--rappels
    // --image" gives 2 and is refused below, as is "--rappels --echeance"; "--rappels --envoyer"
    // gives 1 and passes. The parser is asked about --relever and --ordres because their fields in
    // o are not filled yet.
    const int seuls = int(o.rappels) + int(!o.echeance.isEmpty()) + int(p.isSet(relever)) + int(o.courrier)
                      + int(p.isSet(ordres)) + int(o.vues || o.image || o.demo);
    if ((o.rappels || !o.echeance.isEmpty()) && seuls > 1)
        return erreur(QStringLiteral("--echeance et --rappels se font seuls : ni --vues, ni --image, ni --courrier, "
                                     "ni --relever, ni --ordres, ni --demo avec eux"));
    o.relever = p.isSet(relever);
    o.repondre = p.isSet(repondre);
    if (o.repondre && !o.relever)
        return erreur(QStringLiteral("--repondre répond aux messages relevés : il ne sert qu'avec --relever"));
    if (o.confirmer_retard && !o.relever)
        return erreur(QStringLiteral("--confirmer-retard applique la règle des retards au relevé : il ne sert "
                                     "qu'avec --relever"));
    // --rappels and --echeance need no mention, since the count above has already refused them
    // with --relever.
    if (o.relever && (o.vues || o.image || o.demo || o.courrier || p.isSet(ordres)))
        return erreur(QStringLiteral("--relever se fait seul : ni --vues, ni --image, ni --courrier, ni --ordres, ni "
                                     "--demo avec lui"));
    o.preparer = p.isSet(preparer);
    if (o.preparer && !o.envoyer)
        return erreur(QStringLiteral("--preparer prépare à nouveau le courrier avant de l'envoyer : il ne sert qu'avec "
                                     "--courrier --envoyer"));
    o.depart = p.isSet(depart);
    if (o.depart && !o.vues && !o.image && !o.courrier && !p.isSet(ordres))
        return erreur(QStringLiteral("--depart choisit les positions des exports : elle ne sert qu'avec --vues, "
                                     "--image, --ordres ou --courrier"));
    // Not tied to the batch modes: the window also starts at this factor. Without the option
    // o.zoom stays empty and each user of it keeps its own default.
    if (p.isSet(zoom)) {
        const QString valeur = p.value(zoom); // the last one given
        o.zoom = lire_zoom(valeur);
        if (!o.zoom)
            return erreur(QStringLiteral("zoom « %1 » impossible : choisissez 0.5, 1, 2, 3, 4, 5, 10 ou 20")
                              .arg(valeur));
    }

    if (p.isSet(echelle)) {
        const QString valeur = p.value(echelle); // the last one given
        o.echelle = lire_echelle(valeur);
        if (!o.echelle)
            return erreur(QStringLiteral("échelle « %1 » impossible : un nombre plus grand que 0, jusqu'à 20")
                              .arg(valeur));
        // The value is judged before this rule, so "--echelle 30" without --vues is told about the
        // range first.
        if (!o.vues)
            return erreur(QStringLiteral("--echelle donne la taille des images de vue : elle ne sert qu'avec --vues"));
    }

    // Asks the parser about --ordres because o.ordres is filled just below.
    if (o.partiel && !o.vues && !o.image && !p.isSet(ordres))
        return erreur(QStringLiteral("--partiel dit ce que --vues, --image et --ordres écrivent : il ne sert "
                                     "qu'avec elles"));
    if (p.isSet(ordres)) {
        o.ordres = p.value(ordres);
        // An empty name would pass for "no orders" in sans_fenetre and main(), and the program
        // would open its window instead.
        if (o.ordres.isEmpty())
            return erreur(QStringLiteral("--ordres attend le nom d'un fichier d'ordres"));
        if (o.vues || o.image || o.demo || o.courrier)
            return erreur(QStringLiteral("--ordres se joue seul : ni --vues, ni --image, ni --courrier, ni --demo avec lui"));
    }

    const QStringList noms = p.positionalArguments();
    // The count of names decides, so even an empty name given with --demo is refused.
    if (o.demo && !noms.isEmpty())
        return erreur(QStringLiteral("--demo ouvre la partie de démonstration : ni dossier ni fichier avec elle"));
    // A lone name can be a folder or a vehicle file, and the disk decides. A name that is not a
    // folder is kept without checking that the file exists.
    if (noms.size() == 1) {
        const QString& nom = noms.front();
        const QFileInfo f(nom);
        if (f.isDir()) {
            // Made absolute against the working folder of this moment. The piece files keep their
            // default names and voitures_nommees stays false, so saved vehicles may still be taken
            // up.
            o.dossier = QDir::cleanPath(f.absoluteFilePath());
        } else if (nom.endsWith(QLatin1Char('/'))) {
            // The final slash shows that a folder was meant: "partie1/" is refused here when
            // missing, while "partie1" would be taken as a vehicle file.
            return erreur(QStringLiteral("le dossier « %1 » n'existe pas").arg(nom));
        } else if (!nom.isEmpty()) {
            // An empty name is no name, as when the line was empty.
            o.fichier_voitures = nom;
            // Set even when the name typed is the default "cars.txt": what counts is that it was
            // given.
            o.voitures_nommees = true;
        }
    } else if (noms.size() >= 2) {
        // With several names a folder is refused at any position, before any of them is stored.
        for (const QString& nom : noms)
            if (!nom.isEmpty() && QFileInfo(nom).isDir())
                return erreur(QStringLiteral("« %1 » est un dossier : un dossier de partie s'ouvre seul, "
                                             "« vorlan DOSSIER »")
                                  .arg(nom));
        // Unquoted blanks in the scenery name stay, as when the line was
        // split at its first blank.
        o.fichier_voitures = noms.front();
        // "vorlan cars.txt mes decors.txt" arrives as three names; the last two are joined again
        // into "mes decors.txt".
        o.fichier_decors = noms.mid(1).join(QLatin1Char(' '));
        // An empty first name, as in: vorlan "" decors.txt, is not a choice of vehicles.
        o.voitures_nommees = !noms.front().isEmpty();
    }
    return o;
}

QStringList arguments_programme(int argc, char** argv)
{
    // The program's name is kept at index 0, where the parser and raison_refus expect it and skip
    // it.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

bool sans_fenetre(const options& o)
{
    // --envoyer, --repondre, --preparer and the like are absent because analyser_ligne accepts
    // them only beside a mode listed here. main() repeats this list, without terminer, to choose
    // the batch run: a new mode must be added to both, or it would open its window on the
    // offscreen platform, or run its batch on the real one.
    return o.terminer || o.vues || o.image || o.courrier || o.relever || o.rappels || !o.echeance.isEmpty()
           || !o.ordres.isEmpty();
}

} // namespace vorlan
