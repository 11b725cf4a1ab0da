#pragma once

#include <QDialog>
#include <QTest>

#include "ffadddvdprocessingdlg.h"
#include "ffdvdparsermodedlg.h"
#include "zutestseam.h"

namespace discdialogs {

// Analyses run to their end, the parser mode is taken as offered, a
// question about replacing a loaded disc is answered yes.
inline void answer()
{
    ZuTestSeam::reset();
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest& request) {
        return request.buttons.testFlag(QDialogButtonBox::Yes) ? QDialogButtonBox::Yes : QDialogButtonBox::Ok;
    });
    ZuTestSeam::setDialogResponder([](QDialog* frame, QWidget* content) {
        if (qobject_cast<FfAddDVDProcessingDlg*>(content)) {
            if (!QTest::qWaitFor([frame] { return !frame->isVisible(); }, 60000))
                frame->close();
            return 0;
        }
        if (auto* mode = qobject_cast<FfDVDParserModeDlg*>(content)) {
            mode->accept();
            return 1;
        }
        return 0;
    });
}

}  // namespace discdialogs
