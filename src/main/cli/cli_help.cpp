/*
 * Builds every help screen and usage-error message from one static table of command rows.
 * PrintHelp strips the help request from the arguments with HelpWords, resolves the remaining
 * words to a key with HelpKey, and then prints the program listing, one command's page (found by
 * FindCommand), or a group listing (gathered by SubCommands). Two-column rows are padded by
 * terminal display width, so Hangul text lines up. Usage errors go to Err and return Exit::Usage,
 * with a hint naming the most specific help key that exists. The small string builders at the end
 * produce problem texts that commands pass to UsageError.
 */
#include "main/cli/cli_help.h"

#include "main/cli/commands.h"

#include <optional>
#include <vector>

namespace {

// One row of a command's option list; an empty option string prints as a note line with a blank
// left column.
struct OptionHelp {
    const char* option;
    const char* text;
};

// One command's help. A command with sub-commands has one row for each
// ("match list", "match add"), and its own help lists them; a new command or
// sub-command needs only its row here.
struct CommandHelp {
    // Full command key of one or two words joined by a single space; FindCommand compares it
    // exactly and SubCommands by its prefix.
    const char* name;
    // Printed after the name on the usage line; together with the option labels it is scanned for
    // "--db" and "--user" to choose which shared notes follow.
    const char* synopsis;
    const char* summary;
    // When empty, PrintCommandHelp prints no option block at all.
    std::vector<OptionHelp> options;
    std::vector<const char*> examples;
};

// The table is built once, on first call, as a function-local static, so pointers returned by
// FindCommand and SubCommands stay valid for the rest of the run.
const std::vector<CommandHelp>& Commands()
{
    // Row order here is the listing order in program help and in group help; "match" has no row of
    // its own, only its sub-command rows, while "import" has both.
    static const std::vector<CommandHelp> commands = {
        {"init", "[--db 위치] [--demo]", "새 데이터베이스를 만듭니다 (이미 있으면 만들지 않습니다)",
         {{"--db 위치", "만들 곳: 폴더(그 안에 dbMain.db) 또는 빈 PostgreSQL 데이터베이스"},
          {"--demo", "데모 자료(사무소, 급식처, 매입처, 상품 60개)를 넣습니다"}},
         {"tamarack-cli init --demo",
          "tamarack-cli init --db postgresql://clerk@dbserver:5432/norvale"}},
        {"sql", "--user 관리자아이디 [--db 위치] \"문장\"",
         "SQL 문장 하나를 실행합니다 (조회는 탭으로 나눈 행, 그 밖은 바뀐 행 수; 관리자만)",
         {},
         {"tamarack-cli sql --user ADMIN \"SELECT TOP 5 code, pname, qnt, total FROM sale ORDER BY code\"",
          "tamarack-cli sql --user ADMIN \"UPDATE office SET compname = '노르베일' WHERE code = 1\""}},
        {"import", "--user 아이디 --customer 거래처코드 --warehouse 창고코드 --month YYYY-MM [옵션] 파일",
         "월별 주문서(.xlsx, .xls)를 매출, 매입, 수주로 가져옵니다",
         {{"--db 위치", "가져올 데이터베이스"},
          {"--sheet 시트이름", "가져올 시트 (없으면 첫 시트)"},
          {"--rows 시작:끝", "가져올 상품 행, 머리글 아래 첫 행이 1 (예: 1:40, 끝이 없으면 마지막 행까지)"},
          {"--grade, --no-grade", "우수 / 일반 등급으로 (없으면 시트 이름에 \"우수\"가 있는지로)"},
          {"--check", "자료검사만 하고 아무것도 쓰지 않습니다"},
          {"--check --all", "등록되지 않은 매입처와 맞지 않은 상품을 모두, 행 번호와 함께 보여줍니다"},
          {"--yes", "질문에 모두 예로 답합니다; 없으면 터미널이 없을 때 기본값(아니오)이라 아무것도 쓰지 않습니다"},
          {"--again", "같은 거래처, 거래월에 이미 가져온 시트를 다시 가져옵니다 (없으면 --yes가 있어도 하지 않습니다)"},
          {"", "가져오기 기록은 표준출력으로, 질문과 메시지는 표준오류로 나갑니다"}},
         {"tamarack-cli import --user ADMIN --customer K0001 --warehouse 1 --month 2026-12 --check order.xlsx",
          "tamarack-cli import --user ADMIN --customer K0001 --warehouse 1 --month 2026-12 --yes order.xlsx"}},
        {"import runs", "--user 아이디 [--customer 거래처코드] [--month YYYY-MM] [--db 위치]",
         "가져오기 내역을 한 줄에 하나씩 탭으로 나누어 출력합니다 (취소된 것도 상태와 함께)",
         {},
         {"tamarack-cli import runs --user ADMIN --customer K0001 --month 2026-12"}},
        {"import undo", "번호 --user 아이디 [--yes] [--db 위치]",
         "가져오기 하나의 매출, 매입, 수주를 지우고 잔액과 재고를 되돌립니다 (관리자나 가져온 사용자만)",
         {{"번호", "import runs의 번호"}, {"--yes", "취소 질문에 예로 답합니다"}},
         {"tamarack-cli import undo 12 --user ADMIN --yes"}},
        {"template", "--user 아이디 --customer 거래처코드 --month YYYY-MM [--grade 우수|일반] [--db 위치] 파일.xlsx",
         "거래처가 채워 보낼 그 달의 주문서 양식을 만듭니다 (가져오기가 읽는 그대로)",
         {{"--grade 우수|일반", "시트 이름의 등급 (없으면 일반)"},
          {"", "상품매치가 있는 상품마다 한 행: 거래처의 상품명, 규격, 단위, 매입처 약칭, 지금 받는 단가"},
          {"", "토요일, 일요일, 휴일 열은 색칠하고 휴일 이름을 머리글 메모로 답니다"},
          {"", "엑셀가져오기와 같은 메뉴 권한이 필요합니다"}},
         {"tamarack-cli template --user ADMIN --customer K0001 --month 2027-01 --grade 우수 양식.xlsx"}},
        {"match list", "--user 아이디 --customer 거래처코드 [--db 위치]", "거래처의 상품매치를 탭으로 나누어 출력합니다",
         {},
         {"tamarack-cli match list --user ADMIN --customer K0001 | head -5"}},
        {"match add",
         "--user 아이디 --customer 거래처코드 --name 상품명 --product 상품코드 [--spec 규격] [--unit 단위] "
         "[--extcode 외부코드] "
         "[--db 위치]",
         "주문서의 상품명, 규격, 단위를 상품 하나에 맞춥니다",
         {{"--name, --spec, --unit", "주문서에 적힌 상품명, 규격, 단위"},
          {"--extcode", "주문서에 적힌 상품코드"},
          {"--product", "맞출 상품의 코드"},
          {"", "새 상품매치의 ROWKEY를 출력합니다"}},
         {"tamarack-cli match add --user ADMIN --customer K0001 --name \"양파(국내산)\" --spec 1kg --unit kg --product 000001"}},
        {"match suggest", "--user 아이디 --customer 거래처코드 [--sheet 시트이름] [--db 위치] 파일",
         "주문서의 맞지 않은 상품마다 가장 비슷한 상품 셋을 보여줍니다 (맞추지는 않습니다)",
         {},
         {"tamarack-cli match suggest --user ADMIN --customer K0001 order.xlsx"}},
        {"whoami", "--user 아이디 [--db 위치]", "로그인하고 사용자 정보를 항목<탭>값으로 출력합니다",
         {},
         {"tamarack-cli whoami --user ADMIN", "TAMARACK_PASSWORD=1234 tamarack-cli whoami --user CLERK"}},
        {"rights", "list|grant|revoke --user 관리자아이디 [--to 사용자코드] [--menu 메뉴이름] [--db 위치]",
         "메뉴 권한을 보고, 주고, 뺍니다 (관리자만)",
         {{"list", "메뉴<탭>메뉴명<탭>사용자코드<탭>사용자명 (--to, --menu로 좁힐 수 있습니다)"},
          {"grant, revoke", "--to 사용자에게 --menu 메뉴의 권한을 줍니다 / 뺍니다"},
          {"--menu 메뉴이름", "FrmTool_BatchSale2, FrmRPT_nappum2, FrmRPT_todaybuy, FrmProd_match, ..."}},
         {"tamarack-cli rights list --user ADMIN",
          "tamarack-cli rights grant --user ADMIN --to 01 --menu FrmRPT_nappum2"}},
        {"sheet", "파일 [--list | --sheet 시트이름]",
         "통합문서의 시트 이름, 또는 한 시트의 칸을 1행부터 탭으로 나누어 출력합니다",
         {{"--list", "시트 이름을 한 줄에 하나씩"},
          {"--sheet 시트이름", "출력할 시트, 이름 또는 순서(1이 첫 시트); 없으면 첫 시트"}},
         {"tamarack-cli sheet --list order.xlsx", "tamarack-cli sheet order.xlsx --sheet 2 | head"}},
        {"notes list", "--user 아이디 --from YYYY-MM-DD --to YYYY-MM-DD [--customer 거래처코드] [--db 위치]",
         "기간의 납품서를 일자, 거래처, 등급마다 한 줄씩 탭으로 나누어 출력합니다",
         {},
         {"tamarack-cli notes list --user ADMIN --from 2026-12-01 --to 2026-12-05"}},
        {"notes print",
         "--user 아이디 (--date 일자 | --from 일자 --to 일자) [--customer 거래처코드] [--grade 우수|일반] "
         "(--pdf 파일.pdf | --xlsx 파일.xlsx) [--db 위치]",
         "고른 납품서를 모두 PDF 또는 엑셀 파일로 만듭니다 (한 장에 하나)",
         {{"--date 일자", "그날 하루 (--from, --to 대신)"},
          {"--grade 우수|일반", "그 등급의 납품서만"},
          {"--pdf, --xlsx", "만들 파일 (둘 중 하나)"}},
         {"tamarack-cli notes print --user ADMIN --date 2026-12-02 --pdf notes.pdf",
          "tamarack-cli notes print --user ADMIN --from 2026-12-01 --to 2026-12-05 --grade 우수 --xlsx notes.xlsx"}},
        {"buylist", "--user 아이디 --date YYYY-MM-DD [--save [--replace]] [--pdf 파일.pdf] [--db 위치]",
         "그날 매출에서 구매할 상품 목록을 만들어 출력합니다",
         {{"--save", "그날의 목록을 데이터베이스 옆에 저장합니다"},
          {"--replace", "이미 저장된 날의 목록도 바꿉니다 (입력한 재고와 추가한 줄이 사라집니다)"},
          {"--pdf 파일.pdf", "인쇄본을 PDF로 만듭니다"}},
         {"tamarack-cli buylist --user ADMIN --date 2026-12-02 --save",
          "tamarack-cli buylist --user ADMIN --date 2026-12-02 --pdf buylist.pdf"}},
        {"zip import", "--user 관리자아이디 [--db 위치] 파일", "우편번호를 텍스트 파일의 행으로 모두 바꿉니다 (관리자만)",
         {{"파일", "한 줄에 우편번호, 시/도, 구/군, 동/면, 번지 (탭, | 또는 쉼표로 구분; UTF-8 또는 CP949)"},
          {"", "파일 전체를 검사한 뒤에 씁니다: 잘못된 줄이 있으면 아무것도 바꾸지 않습니다"}},
         {"tamarack-cli zip import --user ADMIN zipcodes.txt"}},
        {"holidays list", "--user 아이디 [--year YYYY] [--db 위치]", "휴일을 날짜<탭>이름으로 출력합니다",
         {},
         {"tamarack-cli holidays list --user ADMIN --year 2027"}},
        {"holidays add", "--user 아이디 YYYY-MM-DD 이름 [--db 위치]",
         "휴일 하나를 더합니다 (이미 있는 날짜는 이름을 바꿉니다)",
         {{"", "휴일 관리와 같은 메뉴 권한이 필요합니다"}},
         {"tamarack-cli holidays add --user ADMIN 2027-05-20 창립기념일"}},
        {"holidays import", "--user 아이디 [--db 위치] 파일",
         "파일의 휴일을 모두 더합니다 (있는 날짜는 이름을 바꾸고, 파일에 없는 날짜는 그대로 둡니다)",
         {{"파일", "한 줄에 YYYY-MM-DD<탭>이름 (쉼표나 |도 됩니다; UTF-8 또는 CP949; #으로 시작하는 줄은 건너뜁니다)"},
          {"", "파일 전체를 검사한 뒤에 씁니다: 잘못된 줄이 있으면 아무것도 바꾸지 않습니다"}},
         {"tamarack-cli holidays import --user ADMIN holidays-2028.tsv"}},
        {"backup", "[--db 위치]", "데이터베이스를 지금 백업하고 오래된 백업을 정리합니다 (매일 밤 cron으로)",
         {{"", "백업 폴더는 설정 \"Config\"/\"백업경로\" (처음에는 프로그램 폴더의 Backup)입니다"},
          {"", "최근 7일, 4주, 12달의 마지막 백업을 남기고 나머지는 새 백업이 검사를 통과한 뒤에 지웁니다"}},
         {"tamarack-cli backup",
          "30 23 * * * TAMARACK_HOME=/home/norvale/.local/share/Tamarack /usr/bin/tamarack-cli backup"}},
        {"backup list", "[--db 위치]", "이 데이터베이스의 백업을 최근 것부터 일시<탭>크기<탭>종류<탭>파일로 출력합니다",
         {},
         {"tamarack-cli backup list"}},
        {"restore", "파일 --user 관리자아이디 [--yes] [--db 위치]",
         "백업 파일로 데이터베이스를 되돌립니다 (관리자만; 지금의 자료는 \"복원 전\" 백업으로 남습니다)",
         {{"파일", "backup list의 파일 (SQLite는 .db, PostgreSQL은 .dump)"},
          {"--yes", "복원 질문에 예로 답합니다"},
          {"", "PostgreSQL에서는 다른 프로그램이 연결되어 있으면 복원하지 않습니다"}},
         {"tamarack-cli restore ~/.local/share/Tamarack/Backup/dbMain-20261213-1830.db --user ADMIN --yes"}},
        {"find customer", "--user 아이디 [검색어] [--filter 구분[,거래형태[,사무소]]] [--order code|name] [--db 위치]",
         "거래처 목록 창이 검색어로 찾는 거래처를 보여진 열대로 출력합니다",
         {{"--filter 구분", "0 매입처(기본), 1 매출처, 2 모두"},
          {"--order code|name", "코드순 또는 이름순(기본)"},
          {"--user 아이디", "그 사용자의 사무소에서, 거래처 관리 권한으로 찾습니다"}},
         {"tamarack-cli find customer --user ADMIN 한빛 --filter 1"}},
        {"find product", "--user 아이디 [검색어] [--order code|name] [--db 위치]",
         "상품 목록 창이 검색어로 찾는 상품을 출력합니다 (초성 검색: ㅇㅍ)",
         {{"--user 아이디", "상품 관리 권한으로 찾고, 그 사용자가 매입가를 볼 수 없으면 매입가 열을 빼고 출력합니다"}},
         {"tamarack-cli find product --user ADMIN ㅇㅍ"}},
        {"find user", "--user 아이디 [검색어] [--db 위치]", "담당자 목록 창이 검색어로 찾는 사용자를 출력합니다",
         {},
         {"tamarack-cli find user --user ADMIN \"\""}},
        {"find zip", "[검색어] [--db 위치]", "우편번호 검색 창이 찾는 주소를 출력합니다 (숫자는 우편번호, 그 밖은 동/면)",
         {},
         {"tamarack-cli find zip 성수"}},
    };
    return commands;
}

// Columns in a terminal: Hangul and other wide letters take two.
int DisplayWidth(const QString& text)
{
    int width = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Covers Hangul leading jamo, CJK punctuation through unified ideographs, precomposed
        // Hangul syllables and fullwidth forms.
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x3000 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7A3)
                          || (u >= 0xFF00 && u <= 0xFF60);
        width += wide ? 2 : 1;
    }
    return width;
}

QString Padded(const QString& text, int width)
{
    // Always adds at least one space, even when the text is already wider than width, so two
    // columns never run together. For example, "init" padded to 10 gets 6 spaces.
    return text + QString(qMax(1, width - DisplayWidth(text)), QLatin1Char(' '));
}

// Exact match only, so a group word with no row of its own, such as "match", returns nullptr.
const CommandHelp* FindCommand(const QString& name)
{
    for (const CommandHelp& c : Commands())
        if (QString::fromUtf8(c.name) == name) return &c;
    return nullptr;
}

// The rows under a command word: "match" -> match list, match add, ...
std::vector<const CommandHelp*> SubCommands(const QString& word)
{
    // The trailing space in the prefix means "import" yields "import runs" and "import undo" but
    // not the "import" row itself, and a partial word such as "imp" yields nothing.
    std::vector<const CommandHelp*> out;
    for (const CommandHelp& c : Commands())
        if (QString::fromUtf8(c.name).startsWith(word + QLatin1Char(' '))) out.push_back(&c);
    return out;
}

// The help a command line names: its sub-command's when there is one, else
// its command's (also a command whose rows are all sub-commands); "" for the
// program; nothing when the command does not exist.
std::optional<QString> HelpKey(const QString& command, const QString& sub)
{
    // An empty key stands for the program's own help.
    if (command.isEmpty()) return QString();
    // The sub-command is tried first, so "import runs" wins over "import". A word that is no
    // sub-command, such as a file name after "import", falls through to the command.
    if (!sub.isEmpty() && FindCommand(command + QLatin1Char(' ') + sub)) return command + QLatin1Char(' ') + sub;
    // A group word whose rows are all sub-commands still resolves, and PrintHelp then prints its
    // group listing.
    if (FindCommand(command) || !SubCommands(command).empty()) return command;
    return std::nullopt;
}

// The words of a help request without the request itself: "help match add",
// "match add --help" and "match add -h" all name "match add".
QStringList HelpWords(const CliArgs& args)
{
    // For "help match add", the command is "help" and the positional words are [match, add]. For
    // "match add -h", "-h" does not start with "--", so it lands among the positional words and is
    // removed below, leaving [match, add].
    QStringList words = args.positional();
    if (args.command() != QLatin1String("help") && args.command() != QLatin1String("-h"))
        words.prepend(args.command());
    words.removeAll(QStringLiteral("-h"));
    return words;
}

// Appended to a command's page only when its synopsis or option labels mention --db.
const char* const kLocationNote =
    "위치는 dbMain.db가 있는 폴더 또는 postgresql://사용자@서버:포트/이름 입니다. --db가 없으면\n"
    "프로그램이 쓰는 위치(설정 \"Config\"/\"DB경로\", 처음에는 프로그램 폴더의 DBS)를 씁니다.\n";
const char* const kPasswordNote =
    "--user의 비밀번호는 환경변수 TAMARACK_PASSWORD에서 읽습니다 (없으면 빈 비밀번호).\n"
    "명령은 그 사용자의 메뉴 권한으로, 데스크톱 프로그램에서 같은 일을 하는 메뉴처럼 실행됩니다.\n";
const char* const kExitNote = "종료 코드: 0 성공, 1 실패, 2 잘못된 사용법\n";

void PrintRows(const std::vector<std::pair<QString, QString>>& rows)
{
    // The left column is as wide as the widest left text, and padding to width + 2 leaves a gap of
    // at least two spaces before the right column.
    int width = 0;
    for (const auto& [left, right] : rows) width = qMax(width, DisplayWidth(left));
    for (const auto& [left, right] : rows) Out() << "  " << Padded(left, width + 2) << right << "\n";
}

void PrintProgramHelp()
{
    // Lists every row flat, including sub-command rows such as "match add", in table order.
    Out() << "사용법: tamarack-cli 명령 [옵션]\n"
             "Norvale(Tamarack연동)의 엔진을 창 없이 실행합니다.\n\n"
             "명령:\n";
    std::vector<std::pair<QString, QString>> rows;
    for (const CommandHelp& c : Commands()) rows.emplace_back(QString::fromUtf8(c.name), QString::fromUtf8(c.summary));
    PrintRows(rows);
    Out() << "\n예:\n"
             "  tamarack-cli init --demo\n"
             "  tamarack-cli import --help | less\n\n"
          << kLocationNote << kPasswordNote << kExitNote
          << "명령마다의 사용법과 예: tamarack-cli 명령 --help\n";
}

// Prints a usage line whose sub-command words are joined by "|", then one row per sub-command with
// its summary.
void PrintGroupHelp(const QString& word)
{
    const std::vector<const CommandHelp*> subs = SubCommands(word);
    QStringList names;
    std::vector<std::pair<QString, QString>> rows;
    for (const CommandHelp* c : subs) {
        const QString name = QString::fromUtf8(c->name);
        // Strips the group word and its space, so for "match" the names become list, add and
        // suggest.
        names << name.mid(word.size() + 1);
        rows.emplace_back(name, QString::fromUtf8(c->summary));
    }
    Out() << "사용법: tamarack-cli " << word << " " << names.join(QLatin1Char('|')) << " [옵션]\n\n";
    PrintRows(rows);
    Out() << "\n" << kExitNote << "하위 명령마다의 사용법과 예: tamarack-cli " << word << " 하위명령 --help\n";
}

void PrintCommandHelp(const CommandHelp& c)
{
    const QString synopsis = QString::fromUtf8(c.synopsis);
    Out() << "사용법: tamarack-cli " << c.name << " " << synopsis << "\n" << QString::fromUtf8(c.summary) << "\n";
    // Collects the synopsis plus every option label so the substring checks below can decide on
    // the notes. For example, "backup" mentions only --db and gets the location note, while
    // "sheet" gets only the exit-code note.
    QString mentioned = synopsis;
    if (!c.options.empty()) {
        Out() << "\n";
        std::vector<std::pair<QString, QString>> rows;
        for (const OptionHelp& o : c.options) {
            rows.emplace_back(QString::fromUtf8(o.option), QString::fromUtf8(o.text));
            mentioned += QLatin1Char(' ') + rows.back().first;
        }
        PrintRows(rows);
    }
    Out() << "\n예:\n";
    for (const char* example : c.examples) Out() << "  " << example << "\n";
    Out() << "\n";
    if (mentioned.contains(QLatin1String("--db"))) Out() << kLocationNote;
    if (mentioned.contains(QLatin1String("--user"))) Out() << kPasswordNote;
    Out() << kExitNote;
}

} // namespace

// The "help" option is the parsed "--help". The "-h" forms are caught either as the command word
// or as a positional word, because the parser does not treat single-dash words as options.
bool WantsHelp(const CliArgs& args)
{
    return args.has(QStringLiteral("help")) || args.command() == QLatin1String("help")
           || args.command() == QLatin1String("-h") || args.positional().contains(QStringLiteral("-h"));
}

int PrintHelp(const CliArgs& args)
{
    const QStringList words = HelpWords(args);
    // With no words, value(0) is empty and HelpKey returns the empty key. So a bare "help" prints
    // the program help.
    const std::optional<QString> key = HelpKey(words.value(0), words.value(1));
    // The hint names no command, because the one given does not exist.
    if (!key) return UsageError(QString(), QStringLiteral("알 수 없는 명령입니다: ") + words.value(0));
    if (key->isEmpty()) PrintProgramHelp();
    else if (const CommandHelp* c = FindCommand(*key)) PrintCommandHelp(*c);
    else PrintGroupHelp(*key);
    // Flushed before returning, so the help is written before the caller exits with the returned
    // code.
    Out().flush();
    return Exit::Ok;
}

int UsageError(const QString& command, const QString& problem)
{
    Err() << "tamarack-cli: " << problem << "\n"
          << "자세한 사용법: tamarack-cli " << (command.isEmpty() ? QString() : command + QLatin1Char(' ')) << "--help\n";
    Err().flush();
    return Exit::Usage;
}

int UsageError(const CliArgs& args, const QString& problem)
{
    // A command line that names no existing command falls back to the program-level hint.
    return UsageError(HelpKey(args.command(), args.sub()).value_or(QString()), problem);
}

QString UnexpectedArgument(const CliArgs& args, const QStringList& known, int words)
{
    // Unknown options are reported before surplus words, and only the first of each. Options live
    // in a QMap, so "first" is the alphabetically smallest unknown name.
    const QStringList unknown = args.unknown(known);
    if (!unknown.isEmpty()) return QStringLiteral("알 수 없는 옵션입니다: --") + unknown.first();
    // words counts the positional words allowed, sub-command included. For example, "import undo
    // 12" has [undo, 12] with words 2, so a third word at index 2 is reported.
    if (args.positional().size() > words) return QStringLiteral("필요 없는 인자입니다: ") + args.positional().at(words);
    return {};
}

QString MissingOption(const QString& name)
{
    return QStringLiteral("--%1 옵션이 필요합니다.").arg(name);
}

// The two-argument arg fills %1 with the option name and %2 with the rejected text in a single
// pass.
QString WrongDayText(const QString& name, const QString& value)
{
    return QStringLiteral("--%1의 날짜가 잘못되었습니다 (YYYY-MM-DD): %2").arg(name, value);
}
