// The score server's parts without the network: the pace of a game, the rows a game made, the
// escaping of names, the store's ranks and its single copy of a replay, and the answers to
// requests the verifier never sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <fstream>
#include <iterator>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "app/daily.h"
#include "app/replay.h"
#include "framework/keys.h"
#include "platform/platform.h"
#include "server/api.h"
#include "server/store.h"
#include "server/verifier.h"
#include "tests/support/world.h"

namespace {

treplayevent at(int tick, int clock, int id = EVENT_MOUSEMOVE, int data = 0) {
    treplayevent e;
    e.tick = tick;
    e.clock = clock;
    e.id = id;
    e.data = data;
    return e;
}

std::string recorded(const char* name) {
    std::ifstream in(std::string(VARNHOLD_SOURCE_DIR) + "/tests/replays/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string tempdb(const char* name) {
    std::string p = (std::filesystem::temp_directory_path() / name).string();
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((p + suffix).c_str());
    return p;
}

}  // namespace

TEST(ServerPace, ALeadThatComesBackIsAHitchOneThatStaysIsASlowGame) {
    const int f5 = 116;
    struct tcase {
        const char* what;
        std::vector<treplayevent> events;
        bool slow;
    } cases[] = {
        // a late start (the first frame 300 ms after the clock began) is not a slow game
        {"late start", {at(0, 0), at(1, 317), at(600, 10300)}, false},
        // the machine stalls 900 ms, then the timer delivers the missed ticks at once
        {"hitch caught up", {at(60, 1000), at(61, 1917), at(62, 1934), at(120, 2000), at(600, 10000)}, false},
        {"hitch caught up, an event only after it", {at(60, 1000), at(61, 2500), at(300, 5000)}, false},
        {"timer 10% slow for 12 s", {at(0, 0), at(60, 1100), at(720, 13200), at(780, 14200)}, true},
        {"timer 5% slow for 15 s", {at(1, 17), at(900, 15750), at(960, 16750)}, false},
        {"timer 5% slow for 30 s", {at(1, 17), at(1800, 31500), at(1860, 32500)}, true},
        // F5 runs the timer at 480 a second: slower than that, still far ahead of 60
        {"F5 held, timer slow", {at(10, 166, EVENT_KEYDOWN, f5), at(20, 200), at(2410, 10170), at(2420, 10200, EVENT_KEYUP, f5)}, false},
        // and a game slowed after F5 is judged from where it stands then
        {"slow after F5", {at(10, 166, EVENT_KEYDOWN, f5), at(4810, 10170, EVENT_KEYUP, f5), at(6610, 41700), at(6670, 42700)}, true},
        // no frames run while the Help box is open: the events that waited for it come on its frame
        {"Help box", {at(5, 80), at(5, 80, EVENT_MENUACTION, 7), at(5, 20000), at(65, 21000)}, false},
        // a hidden page runs no frames; shown again it catches up a quarter second, then resumes
        {"page hidden", {at(5, 80), at(5, 80, EVENT_APPSUSPEND), at(20, 30080, EVENT_APPRESUME), at(600, 39750)}, false},
        {"page hidden, resumed at once", {at(5, 80), at(5, 80, EVENT_APPSUSPEND), at(5, 30080, EVENT_APPRESUME), at(600, 40000)}, false},
        // the Help box closed where no event says so: its time shows at the next event, later
        {"Help box, an event 5 s after it", {at(5, 80), at(5, 80, EVENT_MENUACTION, 7), at(305, 25080), at(900, 35000)}, false},
        // frames run after a suspend: it excuses no slowing of theirs
        {"timer 5% slow for 30 s after a suspend", {at(1, 17, EVENT_APPSUSPEND), at(1800, 31500), at(1860, 32500)}, true},
    };
    for (const tcase& c : cases) {
        treplay r;
        r.events = c.events;
        EXPECT_EQ(!pacecheck(r).empty(), c.slow) << c.what << ": " << pacecheck(r);
    }
}

// Games recorded in the real window beside two busy loops per core pass; copies of a game
// played at normal speed with the clock stretched (a slowed timer) over the whole game or one
// minute of it are refused from 5 % on. (With F5 held the frames run eight times normal speed:
// a slower F5 is no slow game, so the games with F5 are only checked as recorded.)
TEST(ServerPace, BusyMachineGamesPassSlowedCopiesDoNot) {
    std::string folder = std::string(VARNHOLD_SOURCE_DIR) + "/tests/server/busy";
    std::vector<std::filesystem::path> files;
    for (const auto& f : std::filesystem::directory_iterator(folder))
        if (f.path().extension() == ".vhr") files.push_back(f.path());
    ASSERT_FALSE(files.empty());
    struct {
        double slower;                // 0.05: 5 % slower
        int from, length;             // ms of clock; length 0: to the end
        bool refused;
    } copies[] = {{0, 0, 0, false}, {0.05, 0, 0, true}, {0.10, 0, 0, true}, {0.05, 5000, 60000, true},
                  {0.10, 5000, 60000, true}, {0.01, 5000, 60000, false}};
    int long_games = 0;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        treplayread got = parsereplay(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        ASSERT_EQ(got.error, "") << f;
        // at normal speed for a minute and more: the slowed minute is a test of it
        bool normal = got.replay.events.back().clock > 65000 + 5000 &&
                      std::none_of(got.replay.events.begin(), got.replay.events.end(),
                                   [](const treplayevent& e) { return e.id == EVENT_KEYDOWN && e.data == 116; });
        long_games += normal;
        for (const auto& c : copies) {
            if (c.slower > 0 && !normal) continue;
            treplay r = got.replay;
            int to = c.length ? c.from + c.length : INT32_MAX;
            for (treplayevent& e : r.events)
                e.clock += static_cast<int>(c.slower * (std::clamp(e.clock, c.from, to) - c.from));
            EXPECT_EQ(!pacecheck(r).empty(), c.refused)
                << f.filename() << " " << c.slower * 100 << " % slower from " << c.from << " ms for " << c.length
                << " ms: " << pacecheck(r) << " (" << pacegrowth(r).growth << " ms)";
        }
    }
    EXPECT_GT(long_games, 0);
}

// A game recorded beside busy loops, with a stop in the middle (a page hidden for 30 s, or the
// desktop's Help box open as long, its closing seen by the pointer entering the canvas again),
// its clock slowed 5 % over the minute around it, suspends and resumes sprinkled through that
// minute after every event or every 5 s: only a game slowed while it was played is refused.
TEST(ServerPace, TimeWithoutFramesIsNoLagSlowingAroundItIs) {
    std::ifstream in(std::string(VARNHOLD_SOURCE_DIR) + "/tests/server/busy/long.vhr", std::ios::binary);
    treplayread got = parsereplay(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    ASSERT_EQ(got.error, "");
    const std::vector<treplayevent>& ev = got.replay.events;
    ASSERT_GT(ev.back().clock, 100000);
    const int stopat = 50000, from = 20000, to = from + 60000;   // ms of the recorded clock
    struct {
        int stop;                     // the event that stops the frames, 0 none
        double slower;                // over the minute from `from`
        int every;                    // a suspend and a resume after an event every this many ms, 0 none
        bool refused;
    } cases[] = {{EVENT_APPSUSPEND, 0, 0, false},    {EVENT_MENUACTION, 0, 0, false},
                 {EVENT_APPSUSPEND, 0.05, 0, true},  {EVENT_MENUACTION, 0.05, 0, true},
                 {0, 0.05, 1, true},                 {0, 0.05, 5000, true},
                 {EVENT_APPSUSPEND, 0, 1, false},    {EVENT_APPSUSPEND, 0.05, 1, true}};
    for (const auto& c : cases) {
        treplay r = got.replay;
        r.events.clear();
        int shift = 0, pair = from;
        for (const treplayevent& e : ev) {
            treplayevent t = e;
            t.clock += shift + static_cast<int>(c.slower * (std::clamp(e.clock, from, to) - from));
            r.events.push_back(t);
            if (c.stop && !shift && e.clock >= stopat) {
                r.events.push_back(at(t.tick, t.clock, c.stop, c.stop == EVENT_MENUACTION ? 7 : 0));
                shift = 30000;
                r.events.push_back(at(t.tick, t.clock + shift, c.stop == EVENT_MENUACTION ? EVENT_MOUSEENTER : EVENT_APPRESUME));
            }
            if (c.every && e.clock >= pair && e.clock < to) {
                r.events.push_back(at(t.tick, t.clock, EVENT_APPSUSPEND));
                r.events.push_back(at(t.tick, t.clock, EVENT_APPRESUME));
                pair = e.clock + c.every;
            }
        }
        EXPECT_EQ(!pacecheck(r).empty(), c.refused) << "stop " << c.stop << ", " << c.slower * 100 << " % slower, a pair every "
                                                    << c.every << " ms: " << pacecheck(r) << " (" << pacegrowth(r).growth << " ms)";
    }
}

TEST(ServerRows, OnlyTheRowsTheGameMade) {
    treplayrow before[10], after[10];
    for (int i = 0; i < 10; i++) before[i] = {"Nobody", 1, 100 - i};
    // a row entered at 3 (equal to the row below it) pushes the last one out
    for (int i = 0; i < 10; i++) after[i] = i < 3 ? before[i] : i == 3 ? treplayrow{"Nobody", 1, 97} : before[i - 1];
    std::vector<treplayrow> made = newrows(before, after);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].score, 97);
    EXPECT_TRUE(newrows(before, before).empty());
}

TEST(ServerText, NoPasswordInTheDatabaseTheLogNames) {
    const char* cases[][2] = {
        {"scores.db", "scores.db"},
        {"postgresql://varnhold:s3cret@db.example/scores", "postgresql://varnhold:***@db.example/scores"},
        {"postgresql:///scores?host=/run&user=v&password=s3cret&sslmode=require",
         "postgresql:///scores?host=/run&user=v&password=***&sslmode=require"},
        {"postgres://v@db.example/scores?password=s3cret", "postgres://v@db.example/scores?password=***"},
        {"host=db.example password=s3cret dbname=scores", "host=db.example password=*** dbname=scores"},
        {"host=db password = 'it\\'s 3' user=v", "host=db password = *** user=v"},
        {"unknown option password=s3cret", "unknown option password=***"},
    };
    for (auto& c : cases) EXPECT_EQ(withoutpassword(c[0]), c[1]);
    // libpq's keyword form names a PostgreSQL database, never a SQLite file
    for (const char* pg : {"host=db.example dbname=scores", " dbname = scores", "postgresql:///scores"})
        EXPECT_TRUE(postgresname(pg)) << pg;
    for (const char* file : {"scores.db", "/var/lib/a=b.db", "colour=blue.db", "host.db"})
        EXPECT_FALSE(postgresname(file)) << file;
}

TEST(ServerText, NamesEscapedForJsonAndHtml) {
    EXPECT_EQ(jsonstring("\xe5\"\\<\n"), "\"\xc3\xa5\\\"\\\\\\u003c\\u000a\"");
    EXPECT_EQ(htmltext("<a href='x'>&\xe9"), "&lt;a href=&#39;x&#39;&gt;&amp;\xc3\xa9");
}

TEST(ServerStore, RanksByScoreLevelThenAgeAndKeepsAReplayOnce) {
    std::string path = tempdb("varnhold-store-test.db");
    {
        auto store = openstore(path);
        bool added = false;
        store->add("a", gamekey("a"), {{"A", 2, 50}}, added);
        EXPECT_TRUE(added);
        store->add("b", gamekey("b"), {{"B", 3, 50}, {"C", 1, 10}}, added);
        std::vector<tentry> d = store->add("d", gamekey("d"), {{"D", 3, 50}}, added);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].rank, 2);   // below B (same score and level, earlier), above A (lower level)
        std::vector<tentry> again = store->add("d", gamekey("d"), {{"D", 3, 50}}, added);
        EXPECT_FALSE(added);
        EXPECT_EQ(again[0].id, d[0].id);
        std::vector<std::string> names;
        for (const tentry& e : store->scores(10, 0)) names.push_back(e.name);
        EXPECT_EQ(names, (std::vector<std::string>{"B", "D", "A", "C"}));
        EXPECT_EQ(store->scores(2, 2)[0].rank, 3);
        std::string body;
        EXPECT_TRUE(store->replay(d[0].replay, body));
        EXPECT_EQ(body, "d");
    }
    // reopened: the same table; a database from a newer server is refused
    EXPECT_EQ(openstore(path)->count(), 4);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_THROW(openstore(path), std::runtime_error);
}

// The game sends a session's whole replay again after each new row: only the new rows enter.
TEST(ServerStore, ASessionSentAgainAddsOnlyItsNewRows) {
    auto store = openstore(tempdb("varnhold-session-test.db"));
    const std::string first = "seed 1\nevents\n10 0 key 13\n", later = first + "900 0 key 65\n";
    bool added = false;
    store->add(first, gamekey(first), {{"P", 1, 500}}, added);
    std::vector<tentry> got = store->add(later, gamekey(later), {{"P", 2, 700}, {"P", 1, 500}}, added);
    EXPECT_TRUE(added);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].score, 700);
    got = store->add(later + "# again\n", gamekey(later + "# again\n"), {{"P", 2, 700}, {"P", 1, 500}}, added);   // nothing new
    EXPECT_FALSE(added);
    EXPECT_EQ(got.size(), 2u);
    const std::string other = "seed 2\nevents\n10 0 key 13\n";   // another session
    store->add(other, gamekey(other), {{"P", 1, 500}, {"P", 1, 500}}, added);
    EXPECT_TRUE(added);
    EXPECT_EQ(store->count(), 4);
}

// Replays that wait for a verifier: the cheapest plays first, and a full queue gives a long
// game's place to a short one (the long one is refused: busy).
TEST(ServerPool, AShortGameDoesNotWaitBehindALongOne) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "varnhold-pool-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string go = (dir / "go").string(), order = (dir / "order").string();
    // each child waits for the file "go", then notes the replay it was given
    tverifierpool pool({"/bin/sh", "-c", "while [ ! -e '" + go + "' ]; do sleep 0.01; done; cat >> '" + order +
                                             "'; echo 'kind refused'"},
                       1, 2, 60, 1000);
    auto until = [](auto state) {   // a state, waited for at most a minute
        auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!state() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
        return state();
    };
    auto send = [&](const char* text, double cost) {
        return std::async(std::launch::async, [&pool, text, cost] {
            tverified v;
            return pool.verify(std::string(text) + " ", cost, v);
        });
    };
    auto first = send("first", 0.2);
    ASSERT_TRUE(until([&] { return pool.playing() == 1; }));
    auto long_ = send("long", 8);
    ASSERT_TRUE(until([&] { return pool.queued() == 1; }));
    auto short_ = send("short", 0.2);
    ASSERT_TRUE(until([&] { return pool.queued() == 2; }));
    auto other = send("other", 0.3);   // the queue is full: the long game gives its place
    EXPECT_FALSE(long_.get());
    std::ofstream(go).put('\n');
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(short_.get());
    EXPECT_TRUE(other.get());
    std::ifstream in(order);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "first short other ");
    std::filesystem::remove(go);

    // two verifiers: a long game leaves the other to short ones, even with another long one waiting
    tverifierpool two({"/bin/sh", "-c", "while [ ! -e '" + go + "' ]; do sleep 0.01; done; cat >/dev/null; echo 'kind refused'"},
                      2, 4, 60, 1000);
    auto play = [&](double cost) {
        return std::async(std::launch::async, [&two, cost] {
            tverified v;
            return two.verify("game", cost, v);
        });
    };
    auto long1 = play(8);
    ASSERT_TRUE(until([&] { return two.playing() == 1; }));
    auto long2 = play(8);
    ASSERT_TRUE(until([&] { return two.queued() == 1; }));
    EXPECT_EQ(two.playing(), 1);
    auto short2 = play(0.2);
    ASSERT_TRUE(until([&] { return two.playing() == 2; }));
    EXPECT_EQ(two.queued(), 1);
    std::ofstream(go).put('\n');
    EXPECT_TRUE(long1.get() && long2.get() && short2.get());
    std::filesystem::remove_all(dir);
}

// Clients take turns by the CPU their playbacks really took: after a client's game, another
// client's plays before its next ones, whatever their order and expected cost; and a game
// that keeps its verifier past its client's turn is stopped until the other client's is played.
TEST(ServerPool, ClientsTakeTurnsByTheCpuTheyReallyUsed) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "varnhold-turns-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string go = (dir / "go").string(), end = (dir / "end").string(), order = (dir / "order").string();
    auto until = [](auto state) {   // a state, waited for at most two minutes
        auto by = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!state() && std::chrono::steady_clock::now() < by)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return state();
    };
    // each child waits for "go", takes some CPU, then notes its replay; "hog" spins until "end"
    tverifierpool pool({"/bin/sh", "-c", "while [ ! -e '" + go + "' ]; do sleep 0.01; done; read -r t; i=0; "
                        "while [ $i -lt 3000 ]; do i=$((i+1)); done; [ \"$t\" != hog ] || while [ ! -e '" + end +
                        "' ]; do :; done; echo \"$t\" >> '" + order + "'; echo 'kind refused'"},
                       1, 4, 600, 1000);
    auto send = [&](std::string text, std::string client, double cost) {
        return std::async(std::launch::async, [&pool, text, client, cost] {
            tverified v;
            return pool.verify(text + "\n", client, cost, v);
        });
    };
    auto a1 = send("a1", "A", 1.5);
    ASSERT_TRUE(until([&] { return pool.playing() == 1; }));
    auto a2 = send("a2", "A", 0.1);
    ASSERT_TRUE(until([&] { return pool.queued() == 1; }));
    auto a3 = send("a3", "A", 0.1);
    ASSERT_TRUE(until([&] { return pool.queued() == 2; }));
    auto h1 = send("h1", "H", 1.5);   // later, and expected to cost more than A's
    ASSERT_TRUE(until([&] { return pool.queued() == 3; }));
    std::ofstream(go).put('\n');
    EXPECT_TRUE(a1.get() && a2.get() && a3.get() && h1.get());
    std::ifstream in(order);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "a1\nh1\na2\na3\n");
    // charged what the children took, not the 1.8 s A's replays were expected to cost
    EXPECT_GT(pool.used("A"), 0);
    EXPECT_LT(pool.used("A"), 1.5);
    EXPECT_GT(pool.used("H"), 0);

    // A's game keeps its only verifier busy: H's waits for A's turn to pass, not for its end
    auto hog = send("hog", "A", 0.01);
    ASSERT_TRUE(until([&] { return pool.playing() == 1; }));
    auto h2 = send("h2", "H", 0.1);
    ASSERT_EQ(h2.wait_for(std::chrono::minutes(2)), std::future_status::ready);
    EXPECT_TRUE(h2.get());
    EXPECT_NE(hog.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_GT(pool.used("A"), tverifierpool::turn / 2);   // the hog was expected to cost 0.01 s
    std::ofstream(end).put('\n');
    EXPECT_TRUE(hog.get());
    std::filesystem::remove_all(dir);
}

// The same game in other spellings has one key; another game has another.
TEST(ServerGame, OneGameInAnySpellingIsOneGame) {
    const std::string game = recorded("fight.vhr");
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string t = game;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    auto setline = [&](const std::string& word, const std::string& rest) {   // the line of `word`, written anew
        size_t at = game.find("\n" + word + " ") + 1;
        return game.substr(0, at) + word + " " + rest + game.substr(game.find('\n', at));
    };
    auto flip = [&](const std::string& line, int word) {   // a character of a word of the first `line`
        size_t at = game.find("\n" + line) + 1;
        for (int w = 0; w < word; w++) at = game.find(' ', at) + 1;
        std::string t = game;
        t[at] = t[at] == 'a' ? 'b' : 'a';
        return t;
    };
    std::string crlf;
    for (char c : game) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string rechecked = game;   // checkpoints every 120 frames instead of 60
    {
        treplay r = parsereplay(game).replay;
        r.checkevery = 120;
        std::vector<treplaycheck> every;
        for (size_t i = 1; i < r.checks.size(); i += 2) {
            every.push_back(r.checks[i]);
            every.back().trace = r.checks[i - 1].trace + r.checks[i].trace;
        }
        r.end.trace = r.checks.size() % 2 ? r.checks.back().trace + r.end.trace : r.end.trace;
        r.checks = every;
        rechecked = writereplay(r);
    }
    const std::string seed = game.substr(game.find("\nseed ") + 6, game.find('\n', game.find("\nseed ") + 1) - game.find("\nseed ") - 6);
    struct {
        const char* what;
        std::string text;
        bool same;
    } cases[] = {
        {"a comment line", "# sent again\n" + game, true},
        {"a blank line", replace("\nevents\n", "\n\nevents\n"), true},
        {"CRLF", crlf, true},
        {"a leading zero", replace("\nseed " + seed + "\n", "\nseed 0" + seed + "\n"), true},
        {"a long comment", game + "#" + std::string(100000, 'x') + "\n", true},
        {"the start clock", replace("\nclock ", "\nclock 1"), true},
        {"other checkpoints", rechecked, true},
        // neither decides anything in the world: the events' positions go by the recorded canvas
        {"another window", setline("window", "241 302 1024 600"), true},
        {"another volume", setline("volume", "4"), true},
        // checked against the server's own files before the key is asked for
        {"the data files' other digest", setline("data", "0123456789abcdef"), true},
        {"another seed", replace("\nseed " + seed + "\n", "\nseed 1" + seed + "\n"), false},
        {"another name", replace("\nname \"", "\nname \"X"), false},
        {"another start table", replace("\nrow 9 \"", "\nrow 9 \"X"), false},
        {"a checkpoint's other digest", flip("check ", 2), true},   // its input makes the world it makes
        {"other random draws", flip("check ", 3), false},
        {"another world at the end", flip("end ", 2), false},
    };
    ASSERT_EQ(parsereplay(rechecked).error, "");
    tgamekey key = gamekey(game);
    for (const auto& c : cases) {
        ASSERT_EQ(parsereplay(c.text).error, "") << c.what;
        tgamekey k = gamekey(c.text);
        EXPECT_EQ(k.game == key.game && k.identity == key.identity, c.same) << c.what;
    }
    // The input is the game's only as far as it makes its world: a copy with a moved event that
    // claims the recorded world is the stored game (answered with its entries, nothing added;
    // were it played it would be refused), one that claims the world it makes is another game
    // of the same session.
    treplay moved = parsereplay(game).replay;
    moved.events[moved.events.size() / 2].tick++;
    EXPECT_EQ(gamekey(moved).identity, key.identity);
    moved.checks.back().trace.back() = moved.checks.back().trace.back() == 'A' ? 'B' : 'A';
    EXPECT_NE(gamekey(moved).game, key.game);
    EXPECT_EQ(gamekey(moved).session, key.session);
}

namespace {
// The server's settings for games played with the data files `game` names.
tapiconfig configfor(const std::string& game) {
    tapiconfig config;
    uint64_t data = parsereplay(game).replay.data;
    config.data = {data, data};
    return config;
}
}  // namespace

// A game is played once and stored once: sent again in another spelling it is the same entry
// (200, stored before); refused, it is refused again without a playback, unless its playback
// ran out of time (a quieter moment may finish it); the same replay sent by several at once is
// played once for all.
TEST(ServerApi, OneGameOnePlaybackOneEntry) {
    const std::string game = recorded("fight.vhr");
    auto store = openstore(tempdb("varnhold-onegame-test.db"));
    tapiconfig config = configfor(game);
    config.rate = 1000;
    int played = 0;
    std::string verdict = "late";
    std::mutex m;
    std::condition_variable cv;
    int waiting = 0, release = 0;
    tapi api(*store, [&](const std::string&, const std::string&, double, tverified& v) {
        std::unique_lock<std::mutex> lock(m);
        played++;
        waiting++;
        cv.notify_all();
        cv.wait(lock, [&] { return release > 0; });
        release--;
        v = tverified{verdict == "ok" ? tverified::ok : tverified::refused, 0, verdict, {}, verdict == "late"};
        if (verdict == "ok") v.rows = {{"P", 2, 900}};
        return true;
    }, config);
    auto post = [&](const std::string& body) {
        trequest r;
        r.method = "POST";
        r.path = "/api/v1/replays";
        r.body = body;
        r.address = "1.2.3.4";
        return api.handle(r);
    };
    auto go = [&](int n) {
        std::lock_guard<std::mutex> lock(m);
        release += n;
        cv.notify_all();
    };
    go(1);
    EXPECT_EQ(post(game).status, 422);   // late: not kept
    verdict = "differs";
    go(1);
    EXPECT_EQ(post(game).status, 422);
    EXPECT_EQ(post("# again\n" + game).status, 422);
    EXPECT_EQ(played, 2);
    // three at once while the first is played: one playback, three answers
    verdict = "ok";
    std::string fresh = game;
    fresh.replace(fresh.find("\nname \""), 7, "\nname \"Q");
    std::vector<std::future<tresponse>> three;
    three.push_back(std::async(std::launch::async, post, fresh));
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return waiting == 3; });
    }
    for (int i = 0; i < 2; i++) three.push_back(std::async(std::launch::async, post, "\n" + fresh));
    // the others wait for the playback, not for one of their own
    std::this_thread::yield();
    go(1);
    int created = 0;
    for (auto& f : three) {
        tresponse a = f.get();
        EXPECT_TRUE(a.status == 201 || a.status == 200) << a.body;
        created += a.status == 201;
    }
    EXPECT_EQ(played, 3);
    EXPECT_EQ(created, 1);
    tresponse again = post("# the same game\r\n" + fresh);
    EXPECT_EQ(again.status, 200);
    EXPECT_NE(again.body.find("\"why\":\"stored before\""), std::string::npos) << again.body;
    EXPECT_EQ(store->count(), 1);
    EXPECT_EQ(played, 3);
}

// Verification time is budgeted per client: a client past its budget waits (429 with the
// seconds to wait), another client does not.
TEST(ServerApi, AClientOverItsVerificationBudgetWaits) {
    const std::string game = recorded("fight.vhr");
    auto store = openstore(tempdb("varnhold-budget-test.db"));
    tapiconfig config = configfor(game);
    config.rate = 1000;
    config.budget = 3;
    tapi api(*store, [&](const std::string&, const std::string&, double, tverified& v) {
        v = tverified{tverified::refused, 0, "differs", {}, false};
        v.cpu = 2.0;
        return true;
    }, config);
    auto post = [&](int n, const std::string& address) {
        std::string t = game;
        t.replace(t.find("\nname \""), 7, "\nname \"" + std::to_string(n));
        trequest r;
        r.method = "POST";
        r.path = "/api/v1/replays";
        r.body = t;
        r.address = address;
        return api.handle(r);
    };
    EXPECT_EQ(post(1, "1.1.1.1").status, 422);
    EXPECT_EQ(post(2, "1.1.1.1").status, 422);
    tresponse over = post(3, "1.1.1.1");
    EXPECT_EQ(over.status, 429);
    std::string wait;
    for (auto& [k, v] : over.headers)
        if (k == "Retry-After") wait = v;
    EXPECT_FALSE(wait.empty());
    EXPECT_LE(std::atoi(wait.c_str()), 60);
    EXPECT_GE(std::atoi(wait.c_str()), 1);
    EXPECT_EQ(post(4, "2.2.2.2").status, 422);
}

// With the database out of reach a replay is answered 503 with Retry-After and a plain reason
// (the cause goes to the log), and /healthz says so.
TEST(ServerApi, ADatabaseOutOfReachAsksForTheReplayAgain) {
    struct tgone : tstore {
        std::vector<tentry> add(const std::string&, const tgamekey&, const std::vector<treplayrow>&, const tdailyrow*,
                                bool&, tdailyrank&) override {
            fail();
        }
        std::vector<tentry> find(const tgamekey&, bool&, tdailyrank&) override { return {}; }
        std::vector<tentry> scores(long long, long long) override { fail(); }
        std::vector<tentry> daily(const std::string&, long long, long long) override { fail(); }
        long long dailycount(const std::string&) override { fail(); }
        std::vector<tdailyday> days(long long, long long) override { fail(); }
        long long count() override { fail(); }
        void ping() override { fail(); }
        bool replay(long long, std::string&) override { fail(); }
        [[noreturn]] static void fail() { throw std::runtime_error("database: server closed the connection unexpectedly"); }
    } store;
    const std::string game = recorded("fight.vhr");
    tapiconfig config = configfor(game);
    tapi api(store, [&](const std::string&, const std::string&, double, tverified& v) {
        v = tverified{tverified::ok, 0, "", {{"P", 1, 10}}, false};
        return true;
    }, config);
    for (const char* path : {"/api/v1/replays", "/healthz", "/", "/api/v1/scores"}) {
        trequest r;
        r.method = path == std::string("/api/v1/replays") ? "POST" : "GET";
        r.path = path;
        r.body = game;
        tresponse a = api.handle(r);
        EXPECT_EQ(a.status, 503) << path;
        EXPECT_EQ(a.body.find("closed the connection"), std::string::npos) << a.body;
        EXPECT_NE(a.cause.find("closed the connection"), std::string::npos) << path;
        bool retry = false;
        for (auto& [k, v] : a.headers) retry |= k == "Retry-After";
        EXPECT_TRUE(retry) << path;
    }
}

TEST(ServerApi, AnswersBeforeAnyPlayback) {
    std::string path = tempdb("varnhold-api-test.db");
    auto store = openstore(path);
    int played = 0;
    tapiconfig config;
    config.maxbody = 2000;
    config.rate = 3;
    config.origins = {"https://play.example"};
    config.proxies = {"10.0.0.1"};
    tapi api(
        *store, [&](const std::string&, const std::string&, double, tverified&) { return ++played, false; }, config);
    auto post = [&](const std::string& body, const std::string& address = "1.2.3.4") {
        trequest r;
        r.method = "POST";
        r.path = "/api/v1/replays";
        r.body = body;
        r.address = address;
        r.origin = "https://play.example";
        return api.handle(r);
    };
    tresponse damaged = post("varnhold-replay 1\nprogram");
    EXPECT_EQ(damaged.status, 400);
    EXPECT_NE(damaged.body.find("\"line\":2"), std::string::npos) << damaged.body;
    EXPECT_EQ(post(std::string(2001, '#')).status, 413);
    tresponse empty = post("");
    EXPECT_EQ(empty.status, 400);
    EXPECT_NE(empty.body.find("no replay"), std::string::npos) << empty.body;
    tresponse many = post("");
    EXPECT_EQ(many.status, 429);
    EXPECT_EQ(post("", "5.6.7.8").status, 400);
    // X-Forwarded-For counts only from a trusted proxy, and only its last address
    struct {
        const char *peer, *forwarded;
        int status;
    } proxied[] = {{"1.2.3.4", "9.9.9.9", 429}, {"10.0.0.1", "1.2.3.4", 429}, {"10.0.0.1", "1.2.3.4, 9.9.9.9", 400}};
    for (auto& c : proxied) {
        trequest r;
        r.method = "POST";
        r.path = "/api/v1/replays";
        r.address = c.peer;
        r.forwarded = c.forwarded;
        EXPECT_EQ(api.handle(r).status, c.status) << c.peer << " for " << c.forwarded;
    }
    EXPECT_EQ(played, 0);
    bool cors = false;
    for (auto& [k, v] : many.headers) cors |= k == "Access-Control-Allow-Origin" && v == "https://play.example";
    EXPECT_TRUE(cors);
    trequest get;
    get.method = "GET";
    for (const char* query : {"limit=0", "limit=1001", "offset=-1", "limit=1x"}) {
        get.path = "/api/v1/scores";
        get.query.clear();
        std::string q = query;
        get.query[q.substr(0, q.find('='))] = q.substr(q.find('=') + 1);
        EXPECT_EQ(api.handle(get).status, 400) << query;
    }
    get.query.clear();
    get.path = "/api/v1/replays/1";
    EXPECT_EQ(api.handle(get).status, 404);
}

namespace {
// The recorded game as a daily game of `day` (its seed that day's, or `seed`), with the mouse
// options `options`.
std::string dailygame(const std::string& day, const std::string& options, int seed = 0) {
    std::string t = recorded("fight.vhr");
    t[t.find("varnhold-replay ") + 16] = '4';
    size_t at = t.find("\nseed ") + 1, end = t.find('\n', at);
    t.replace(at, end - at, "seed " + std::to_string(seed ? seed : dailyseed(day)) + "\ndaily " + day);
    at = t.find("\noptions ") + 1;
    return t.replace(at, t.find('\n', at) - at, "options " + options);
}
}   // namespace

// A daily game is taken into its day's table until two hours after its day ends, whatever it
// scored; later its high-score rows still go into the all-time table and the answer says why
// the day's table did not take it. Sent again, it gets the same answer; a daily replay whose
// seed is not its day's is refused before it is played.
TEST(ServerApi, ADailyGameIsTakenUntilTwoHoursAfterItsDay) {
    auto store = openstore(tempdb("varnhold-dailyapi-test.db"));
    tapiconfig config = configfor(recorded("fight.vhr"));
    config.rate = 1000;
    long long now = 0;
    config.clock = [&] { return now; };
    treplayrow result;
    std::vector<treplayrow> rows;
    int played = 0;
    tapi api(
        *store,
        [&](const std::string& text, const std::string&, double, tverified& v) {
            played++;
            v = tverified{tverified::ok, 0, "", rows, false};
            v.daily = parsereplay(text).replay.daily;
            v.dayrow = result;
            return true;
        },
        config);
    auto post = [&](const std::string& body) {
        trequest r;
        r.method = "POST";
        r.path = "/api/v1/replays";
        r.body = body;
        r.address = "1.2.3.4";
        return api.handle(r);
    };
    const long long end = dailyend("2026-12-10");
    const std::string late = "\"daily\":{\"date\":\"2026-12-10\",\"why\":\"too late for 2026-12-10's table\"}";
    struct {
        long long at;
        std::string options, name;
        int score;
        bool alltime;
        int status;
        std::string daily;
    } games[] = {
        {end - 86400, "0 1 0 0", "<b>&", 500, false, 201, "\"daily\":{\"date\":\"2026-12-10\",\"rank\":1,\"of\":1}"},
        {end + 7199, "0 0 1 0", "Bob", 700, false, 201, "\"daily\":{\"date\":\"2026-12-10\",\"rank\":1,\"of\":2}"},
        {end + 7200, "1 0 0 0", "Cy", 900, true, 201, late},
        {end + 7200, "0 0 0 0", "Dee", 900, false, 200, late},
    };
    for (const auto& g : games) {
        SCOPED_TRACE(g.options);
        now = g.at;
        result = {g.name, 2, g.score};
        rows = g.alltime ? std::vector<treplayrow>{result} : std::vector<treplayrow>{};
        tresponse a = post(dailygame("2026-12-10", g.options));
        EXPECT_EQ(a.status, g.status) << a.body;
        EXPECT_NE(a.body.find(g.daily + "}"), std::string::npos) << a.body;
        EXPECT_EQ(a.body.find("\"entries\":[]") == std::string::npos, g.alltime) << a.body;
    }
    // sent again, later: the same answer, the place as it is now, without a playback
    now = end + 86400;
    tresponse again = post("# again\n" + dailygame("2026-12-10", "0 1 0 0"));
    EXPECT_EQ(again.status, 200);
    EXPECT_NE(again.body.find("\"daily\":{\"date\":\"2026-12-10\",\"rank\":2,\"of\":2}}"), std::string::npos)
        << again.body;
    again = post("\n" + dailygame("2026-12-10", "1 0 0 0"));
    EXPECT_NE(again.body.find(late + "}"), std::string::npos) << again.body;
    EXPECT_EQ(played, 4);
    EXPECT_EQ(store->count(), 1);
    tresponse wrong = post(dailygame("2026-12-10", "0 0 0 0", dailyseed("2026-12-10") + 1));
    EXPECT_EQ(wrong.status, 400);
    EXPECT_NE(wrong.body.find(": seed " + std::to_string(dailyseed("2026-12-10") + 1) +
                              " is not the daily seed of 2026-12-10\",\"line\":"),
              std::string::npos)
        << wrong.body;
    EXPECT_EQ(played, 4);
}

// The days' tables as JSON and on the page: each day's rows with the mouse options they were
// played with, the days that have a table, today's table first on the page with links to the
// other days, names escaped; a date that is no day is answered 400 with the reason.
TEST(ServerApi, TheDaysTablesAsJsonAndOnThePage) {
    auto store = openstore(tempdb("varnhold-dailypage-test.db"));
    tapiconfig config;
    config.web = "https://play.example/";
    config.origins = {"*"};
    long long now = dailyend("2026-12-10") + 3600;
    config.clock = [&] { return now; };
    tapi api(
        *store, [](const std::string&, const std::string&, double, tverified&) { return false; }, config);
    bool added = false;
    tdailyrank rank;
    for (auto [name, score, controls] : {std::tuple{"<b>&", 300, "1 button"}, {"Bob", 700, "2 buttons"}}) {
        tdailyrow row{"2026-12-10", name, 1, score, controls};
        std::string body = std::string("a daily game of ") + name;
        store->add(body, gamekey(body), {}, &row, added, rank);
    }
    auto get = [&](const std::string& path, const std::string& query = "") {
        trequest r;
        r.method = "GET";
        r.path = path;
        r.origin = "https://elsewhere.example";
        if (!query.empty()) r.query[query.substr(0, query.find('='))] = query.substr(query.find('=') + 1);
        return api.handle(r);
    };
    tresponse day = get("/api/v1/daily/2026-12-10", "offset=1");
    EXPECT_EQ(day.status, 200);
    EXPECT_EQ(
        day.body.substr(0, day.body.find("\"date\":\"", 50)),
        "{\"date\":\"2026-12-10\",\"total\":2,\"offset\":1,\"scores\":[{\"rank\":2,\"name\":\"\\u003cb\\u003e\\u0026\","
        "\"score\":300,\"level\":1,");
    EXPECT_NE(day.body.find("\"replay\":\"/api/v1/replays/1\",\"controls\":\"1 button\"}]}"), std::string::npos)
        << day.body;
    bool cors = false;
    for (auto& [k, v] : day.headers) cors |= k == "Access-Control-Allow-Origin" && v == "*";
    EXPECT_TRUE(cors);
    EXPECT_EQ(get("/api/v1/daily").body, "{\"days\":[{\"date\":\"2026-12-10\",\"players\":2}]}\n");
    for (const char* bad : {"2026-13-01", "2026-02-29", "26-12-10", "2026-12-10x", "1999-12-31", ""}) {
        tresponse a = get(std::string("/api/v1/daily/") + bad);
        EXPECT_EQ(a.status, 400) << bad;
        EXPECT_NE(a.body.find(" is not a day: a day is written YYYY-MM-DD"), std::string::npos) << a.body;
    }
    // today (the 11th) has no table yet; the 10th's is a link, and a page of its own
    std::string home = get("/").body;
    size_t daily =
        home.find("<h2 id=\"daily\">Daily challenge, 11 December 2026</h2>\n<p>No daily game yet today.</p>");
    EXPECT_NE(daily, std::string::npos) << home;
    EXPECT_LT(daily, home.find("<h2 id=\"all\">All time</h2>"));
    EXPECT_NE(home.find("<p>Other days: <a href=\"/daily/2026-12-10\">10 December 2026</a> (2 players)</p>"),
              std::string::npos);
    tresponse page = get("/daily/2026-12-10");
    EXPECT_NE(page.body.find("<h2 id=\"daily\">Daily challenge, 10 December 2026</h2>"), std::string::npos);
    EXPECT_NE(
        page.body.find("<tr><td class=\"n\">2</td><td>&lt;b&gt;&amp;</td><td class=\"n\">300</td><td class=\"n\">1</td>"
                       "<td>1 button</td><td><a href=\"/api/v1/replays/1\">download</a> "
                       "<a href=\"https://play.example/?replay=%2Fapi%2Fv1%2Freplays%2F1\">watch</a></td></tr>"),
        std::string::npos)
        << page.body;
    EXPECT_EQ(page.body.find("All time"), std::string::npos);
    bool csp = false;
    for (auto& [k, v] : page.headers) csp |= k == "Content-Security-Policy" && v.find("default-src 'none'") == 0;
    EXPECT_TRUE(csp);
    EXPECT_EQ(get("/daily/2026-12-32").status, 400);
}

namespace {
struct dailyplay : worldtest {
    int seed() const override { return dailyseed("2026-12-10"); }
    void TearDown() override {
        stoprecording();
        worldtest::TearDown();
    }
};
}   // namespace

// A daily game is played to its day's result and taken whatever it scored (no high-score row
// made); the same game without its daily line made no row and is refused. The child's answer
// carries the day's result too.
TEST_F(dailyplay, ADailyGameIsTakenWithItsResultWithoutAHighScoreRow) {
    startrecording("", seed());
    stepframes(30);
    key(key_enter);
    stepframes(300);
    treplay r = recordedreplay();
    stoprecording();
    r.daily = "2026-12-10";
    tverified v = verifyhere(writereplay(r), datadigests(), 1000000);
    ASSERT_EQ(v.kind, tverified::ok) << v.reason;
    EXPECT_TRUE(v.rows.empty());
    EXPECT_EQ(v.daily, "2026-12-10");
    EXPECT_EQ(v.dayrow.name, "Your Name");
    EXPECT_EQ(v.dayrow.level, 1);
    tverified child = readverified(verifiedtext(v));
    EXPECT_EQ(child.daily + " " + child.dayrow.name + " " + std::to_string(child.dayrow.level) + " " +
                  std::to_string(child.dayrow.score),
              "2026-12-10 Your Name 1 " + std::to_string(v.dayrow.score));
    r.daily = "";
    EXPECT_EQ(verifyhere(writereplay(r), datadigests(), 1000000).reason, "the game made no high-score row");
}
