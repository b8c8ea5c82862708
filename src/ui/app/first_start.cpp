/*
 * Asks whether to load the demo data into the main database; on Yes it loads it under GuardDb,
 * warns with the error's description on failure, and rereads the options only after a load that
 * succeeded.
 */
#include "ui/app/first_start.h"

#include "core/prompter.h"
#include "db/database.h"
#include "db/db_guard.h"
#include "db/options.h"
#include "orders/demo_data.h"

const QString kDemoDataQuestion = QStringLiteral("새 데이터베이스에 예제 자료(거래처, 상품, 재고)를 넣으시겠습니까?\n\n"
                                                 "처음 사용해 보실 때만 선택하세요.");

bool OfferDemoData()
{
    // Default button No, so pressing Enter adds nothing.
    if (!AskYesNo(kDemoDataQuestion, QStringLiteral("예제 자료"), false)) return false;
    if (!GuardDb([] { LoadDemoData(MainDb()); },
                 [](const DbError& e) { WarnMsg(QStringLiteral("예제 자료를 넣을 수 없습니다.\n") + e.description); }))
        return false;
    ReadOptions();
    return true;
}
