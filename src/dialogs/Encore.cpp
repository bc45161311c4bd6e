#include "dialogs/Encore.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vorlan {

QString Encore::historique()
{
    return QStringLiteral(
        "22 décembre 2026 : version 1.0.0\n"
        "Lanceur de dés : de 1 à 20 dés, somme et historique des lancers\n"
        "Aide rapide des touches et de la souris, fenêtre des versions, boîte À propos\n"
        "Export de l'image du plateau dans img.bmp et impression en paysage\n"
        "Fichiers de vue : pour chaque véhicule, la liste des véhicules qu'il voit\n"
        "Mesure des distances dans la barre de titre\n"
        "Lignes de tir tracées, confirmées et gardées dans tirs.txt ; affichage et effacement des tirs\n"
        "Sélection du véhicule le plus proche d'un clic\n"
        "Déplacement et pivot des véhicules et des décors en glissant la souris\n"
        "Manœuvres de base et prédéfinies suivant la difficulté de 1 à 6\n"
        "Manœuvres de danger : tonneaux, toupies, dérapages et décrochages\n"
        "Annuler et rétablir : jusqu'à 31 déplacements de chaque véhicule\n"
        "Raccourcis clavier pour toutes les manœuvres\n"
        "Vue du plateau : zoom de x1/2 à x20, défilement, grille en pouces\n"
        "Contours, images tournées et noms des véhicules et des décors\n"
        "Lecture de config.txt, de l'image du plateau, des véhicules et des décors\n"
        "Sauvegarde et rechargement des positions (cars_cur.txt, decors.txt)\n");
}

QString Encore::reste_a_faire()
{
    return QStringLiteral(
        "22 décembre 2026 : la version 1.0.0 couvre le tour de jeu complet d'un arbitre.\n"
        "22 décembre 2026 : les souhaits ci-dessous ne sont pas encore commencés.\n"
        "\n"
        "Essentiel : choisir les fichiers de la partie dans une boîte de dialogue\n"
        "Essentiel : proposer d'enregistrer les positions en quittant\n"
        "Facultatif : touches du clavier configurables\n"
        "Facultatif : annuler et rétablir sur plusieurs véhicules à la fois\n"
        "Facultatif : historique de plus de 32 positions par véhicule\n"
        "Facultatif : dés d'un autre nombre de faces que six\n"
        "Facultatif : exporter l'image du plateau dans d'autres formats que BMP\n"
        "Facultatif : aperçu avant impression\n"
        "Facultatif : interface dans d'autres langues que le français\n");
}

Encore::Encore(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Encore"));
    setWindowTitle(QStringLiteral("Versions"));
    setModal(true);
    resize(504, 488); // 7560 x 7320 twips

    Label2 = new QLabel(QStringLiteral("Historique des modifications"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Text2 = new QPlainTextEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text2->setPlainText(historique());

    Label1 = new QLabel(QStringLiteral("Reste à faire"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setPlainText(reste_a_faire());

    auto* tout = new QVBoxLayout(this);
    tout->addWidget(Label2);
    tout->addWidget(Text2, 3);
    tout->addWidget(Label1);
    tout->addWidget(Text1, 2);
}

} // namespace vorlan
