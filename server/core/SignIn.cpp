// Accounts and sign-in: sign-ups and sign-ins (their password work on the password threads,
// in the order and at the pace the sign-in limits allow), sessions resumed and ended.

#include <algorithm>
#include <chrono>
#include <memory>

#include "server/core/GameService.hpp"
#include "server/log/Log.hpp"

namespace server {

Result<protocol::SessionReply> GameService::openSession(const Locked& locked, const AccountRecord& account,
                                                        Writes& writes) {
    std::string token = randomHex(32);
    SessionRecord s{tokenHash(token), account.userId, now() + config_.sessionLifetimeMs};
    // The player's sessions as they stand once their pending writes are committed, oldest first.
    std::deque<std::string> mine = sessions_.of(locked, account.userId);
    writes.pending = pending_.of(locked, account.userId);
    if (writes.pending) {
        for (const auto& [session, op] : writes.pending->sessions) {
            std::erase(mine, session.tokenHash);
            if (session.expiresMs > 0) mine.push_back(session.tokenHash);
        }
    }
    mine.push_back(s.tokenHash);
    writes.records.push_back(std::move(s));
    // The oldest sessions end; stored as expired, so they do not come back after a restart.
    while (config_.sessionsPerAccount && mine.size() > config_.sessionsPerAccount) {
        writes.records.push_back(SessionRecord{mine.front(), account.userId, 0});
        mine.pop_front();
    }
    return protocol::SessionReply{account.userId, account.userName, account.displayName, std::move(token)};
}

namespace {

Failure notQueued(PasswordQueue::Admitted why) {
    using A = PasswordQueue::Admitted;
    switch (why) {
        case A::ConnectionBusy:
            return makeError(protocol::ErrorCode::kRateLimited, "sign-ins of this connection are still being checked");
        case A::AddressBusy:
            return makeError(protocol::ErrorCode::kRateLimited, "too many sign-ins from this address at once");
        case A::Stopped:
            return makeError(protocol::ErrorCode::kInternal, "the server is stopping");
        default:
            return makeError(protocol::ErrorCode::kRateLimited, "the server is busy with sign-ins; try again shortly");
    }
}

PasswordQueue::SteadyTime steadyIn(std::int64_t ms) {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<std::int64_t>(0, ms));
}

}  // namespace

void GameService::registerAccount(protocol::Register request, const Caller& caller,
                                  Reply<protocol::SessionReply> done) {
    auto& [userName, displayName, password] = request;
    if (userName.empty() || userName.size() > 64 || !plainText(userName))
        return done(makeError(protocol::ErrorCode::kBadRequest, "userName must be 1 to 64 bytes of text"));
    if (encodedLength(displayName) > config_.texts.maxDisplayName || !shownText(displayName))
        return done(makeError(protocol::ErrorCode::kBadRequest, "displayName must be at most " +
                                                                    std::to_string(config_.texts.maxDisplayName) +
                                                                    " bytes of text without control characters"));
    if (displayName.empty()) return done(makeError(protocol::ErrorCode::kBadRequest, "displayName is missing"));
    if (password.size() < std::max<std::size_t>(config_.minPassword, 1) || password.size() > 1024)
        return done(makeError(protocol::ErrorCode::kBadRequest,
                              "password must be " + std::to_string(config_.minPassword) + " to 1024 bytes"));
    Locked locked(mutex_);
    if (accounts_.byUserName(userName) || pending_.nameTaken(locked, userName))
        return done(makeError(protocol::ErrorCode::kNameTaken, "user name is taken"));
    if (!limiter_.reserveSignup(caller.address, now()))
        return done(
            makeError(protocol::ErrorCode::kRateLimited, "too many sign-ups from this address; try again later"));
    // The answer runs once, from the job or from its refusal.
    auto answer = std::make_shared<Reply<protocol::SessionReply>>(std::move(done));
    const std::string address = caller.address;
    PasswordQueue::Job job;
    job.connection = caller.connection;
    job.address = caller.address;
    job.account = userName;
    job.refuse = [this, answer, address] {
        {
            Locked relock(mutex_);
            limiter_.signedUp(address, false, now());
        }
        (*answer)(stopping());
    };
    job.run = [this, answer, address, userName = std::move(userName), displayName = std::move(displayName),
               password = std::move(password)]() mutable {
        std::optional<std::string> hash = hasher_.hash(password);
        Locked relock(mutex_);
        if (!hash || accounts_.byUserName(userName) || pending_.nameTaken(relock, userName)) {
            limiter_.signedUp(address, false, now());
            relock.unlock();
            if (!hash) logLine("error", {{"what", "password hashing failed"}});
            return (*answer)(hash ? makeError(protocol::ErrorCode::kNameTaken, "user name is taken")
                                  : makeError(protocol::ErrorCode::kInternal, "internal error"));
        }
        limiter_.signedUp(address, true, now());
        Writes writes;
        AccountRecord record;
        do record.userId = "u_" + randomHex(8);
        while (accounts_.byUserId(record.userId) || pending_.writing(relock, record.userId));
        record.userName = std::move(userName);
        record.displayName = std::move(displayName);
        record.passwordHash = std::move(*hash);
        record.currency1 = config_.startingLives;
        record.createdMs = now();
        // The account exists for everyone once it is durable; until then only its name is kept.
        Result<protocol::SessionReply> signedIn = openSession(relock, record, writes);
        writes.records.insert(writes.records.begin(), record);
        logLine("info", {{"what", "registered"}, {"userId", record.userId}, {"address", address}});
        submitAll(relock, record.userId, writes, signedIn, *answer);
    };
    if (auto admitted = passwords_.submit(std::move(job)); admitted != PasswordQueue::Admitted::Yes) {
        limiter_.signedUp(caller.address, false, now());
        (*answer)(notQueued(admitted));
    }
}

void GameService::authenticate(protocol::Authenticate request, const Caller& caller,
                               Reply<protocol::SessionReply> done) {
    auto& [userName, password] = request;
    Locked locked(mutex_);
    const auto lockedAnswer = [this](const std::string& name, const std::string& address) -> std::optional<Failure> {
        std::int64_t ms = limiter_.lockedFor(name, address, now());
        if (ms <= 0) return std::nullopt;
        std::int64_t minutes = (ms + 59999) / 60000;
        return makeError(protocol::ErrorCode::kLocked, "too many failed sign-ins; try again in " +
                                                           std::to_string(minutes) +
                                                           (minutes == 1 ? " minute" : " minutes"));
    };
    if (auto locked = lockedAnswer(userName, caller.address)) return done(*locked);
    std::optional<std::int64_t> turn = limiter_.turnFor(userName, caller.address, now());
    if (!turn)
        return done(makeError(protocol::ErrorCode::kRateLimited,
                              "too many sign-ins for this account or address; try again in a few seconds"));
    auto answer = std::make_shared<Reply<protocol::SessionReply>>(std::move(done));
    PasswordQueue::Job job;
    job.connection = caller.connection;
    job.address = caller.address;
    job.account = userName;
    job.notBefore = steadyIn(*turn - now());
    job.refuse = [answer] { (*answer)(stopping()); };
    job.run = [this, answer, lockedAnswer, userName = std::move(userName), password = std::move(password),
               address = caller.address]() mutable {
        std::string hash;
        {
            // Checked again now that it is this attempt's turn: failures counted since it was
            // queued count against it.
            Locked relock(mutex_);
            if (auto locked = lockedAnswer(userName, address)) return (*answer)(*locked);
            if (Account* a = accounts_.byUserName(userName)) hash = a->record.passwordHash;
        }
        bool ok = false;
        if (hash.empty())
            hasher_.verifyDummy(password);
        else
            ok = hasher_.verify(hash, password);
        Writes writes;
        Locked relock(mutex_);
        Account* account = ok ? accounts_.byUserName(userName) : nullptr;
        if (!account) {
            limiter_.failed(userName, address, now());
            relock.unlock();
            logLine("info", {{"what", "sign-in refused"}, {"address", address}});
            return (*answer)(
                makeError(protocol::ErrorCode::kInvalidCredentials, "unknown user name or wrong password"));
        }
        limiter_.succeeded(userName, address);
        Result<protocol::SessionReply> signedIn = openSession(relock, account->record, writes);
        submitAll(relock, account->record.userId, writes, signedIn, *answer);
    };
    if (auto admitted = passwords_.submit(std::move(job)); admitted != PasswordQueue::Admitted::Yes)
        (*answer)(notQueued(admitted));
}

void GameService::resume(protocol::Resume request, Reply<protocol::SessionReply> done) {
    const std::string& session = request.session;
    Result<protocol::SessionReply> result =
        makeError(protocol::ErrorCode::kInvalidCredentials, "unknown or expired session");
    {
        Locked locked(mutex_);
        const SessionRecord* open = sessions_.find(locked, tokenHash(session));
        if (open && open->expiresMs > now()) {
            if (Account* a = accounts_.byUserId(open->userId))
                result = protocol::SessionReply{a->record.userId, a->record.userName, a->record.displayName, session};
        }
    }
    done(std::move(result));
}

void GameService::signOut(const std::string& userId, const std::string& sessionHash,
                          Reply<protocol::SignOutReply> done) {
    Result<protocol::SignOutReply> result = protocol::SignOutReply{};
    {
        Locked locked(mutex_);
        Writes writes;
        writes.pending = pending_.of(locked, userId);
        writes.records.push_back(SessionRecord{sessionHash, userId, 0});
        if (submitAll(locked, userId, writes, result, done)) return;
    }
    done(std::move(result));
}

Result<protocol::AccountDetailsReply> GameService::accountDetails(const std::string& userId) {
    Locked locked(mutex_);
    Account* a = accounts_.byUserId(userId);
    if (!a) return makeError(protocol::ErrorCode::kNotFound, "no such player");
    return protocol::AccountDetailsReply{a->record.userId, a->record.displayName, a->record.currency1,
                                         a->record.currency2};
}

}  // namespace server
