/*
 * Builds the scripted dialog answers and the test entry point, whose text measure makes "Plan" 40
 * by 14 pixels whatever the font.
 */
#include "DialogTestSupport.h"

#include <gtest/gtest.h>

std::function<int(QDialog *)> Press(const char *button, std::function<void(QDialog *)> fill)
{
    return [button, fill](QDialog *dialog) {
        // Starting from Rejected means a missing button, or one whose click neither accepts nor
        // rejects, answers Rejected.
        dialog->setResult(QDialog::Rejected);
        if (fill)
            fill(dialog);
        if (auto *b = Find<QAbstractButton>(dialog, button))
            b->click();
        return dialog->result();
    };
}

std::function<int(QDialog *)> Dismiss(std::function<void(QDialog *)> fill)
{
    return [fill](QDialog *dialog) {
        if (fill)
            fill(dialog);
        dialog->reject();
        return dialog->result();
    };
}

int main(int argc, char **argv)
{
    return RunTests(argc, argv, [] {
        TORBChildNode::SetTextMeasure([](const TORBChildNode &, const QString &text) {
            return QSize(10 * int(text.size()), 14);
        });
    });
}
