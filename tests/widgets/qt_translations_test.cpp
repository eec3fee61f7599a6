#include "widgets/qt_translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

namespace pexor {
namespace {

// The text Qt gives the standard dialogs' Cancel button.
QString cancelText() {
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

class QtTranslationsTest : public ::testing::Test {
protected:
    // A translator deleted leaves the application's list; each case starts
    // with Qt's English texts.
    void TearDown() override {
        for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) delete t;
    }
};

TEST_F(QtTranslationsTest, QtTextsAreEnglishUntilATranslationIsInstalled) {
    EXPECT_EQ(cancelText(), "Cancel");
}

TEST_F(QtTranslationsTest, TheUsersLanguageWhereQtHasIt) {
    const struct {
        const char* locale;
        const char* loaded;
        const char* cancel;
    } cases[] = {
        {"zh_CN", "zh_CN", "取消"},
        {"zh_TW", "zh_TW", "取消"},
        {"de_DE", "de", "Abbrechen"},
        {"fr_FR", "fr", "Annuler"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(installQtTranslations(QLocale(QString::fromUtf8(c.locale))), c.loaded);
        EXPECT_EQ(cancelText(), QString::fromUtf8(c.cancel));
        TearDown();
    }
}

TEST_F(QtTranslationsTest, ChineseWhereQtHasNoTranslationForTheLocale) {
    // Qt ships no Icelandic qtbase, and the C locale names no language.
    for (const char* locale : {"is_IS", "C"}) {
        SCOPED_TRACE(locale);
        EXPECT_EQ(installQtTranslations(QLocale(QString::fromUtf8(locale))), "zh_CN");
        EXPECT_EQ(cancelText(), QString::fromUtf8("取消"));
        TearDown();
    }
}

}  // namespace
}  // namespace pexor
