#include "app/traductions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace {

// Button texts without their mnemonic marks, which the platform theme may
// or may not add.
QString sans_marque(QString texte)
{
    return texte.remove(QLatin1Char('&'));
}

QString texte_annuler()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Vorlan"), QStringLiteral("?"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    return sans_marque(box.button(QMessageBox::Cancel)->text());
}

// Takes the translations out again, so that the other tests of the program
// see Qt as it starts.
void retirer_traductions()
{
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

} // namespace

TEST(traductions, les_boutons_standard_parlent_francais)
{
    ASSERT_EQ(texte_annuler(), QStringLiteral("Cancel")) << "Qt starts in English here";
    const vorlan::resultat r = vorlan::installer_traductions(*qApp);
    ASSERT_TRUE(r) << r.message.toStdString();
    EXPECT_EQ(texte_annuler(), QStringLiteral("Annuler"));
    QDialogButtonBox boutons(QDialogButtonBox::Close | QDialogButtonBox::Save);
    EXPECT_EQ(sans_marque(boutons.button(QDialogButtonBox::Close)->text()), QStringLiteral("Fermer"));
    EXPECT_EQ(sans_marque(boutons.button(QDialogButtonBox::Save)->text()), QStringLiteral("Enregistrer"));
    retirer_traductions();
    EXPECT_EQ(texte_annuler(), QStringLiteral("Cancel"));
}
