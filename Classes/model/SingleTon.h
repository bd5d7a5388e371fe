// The way to the game's two process-wide objects, GameData and UserData: created with `new T` on the
// first getInstance() and never destroyed while the process runs. The first call happens at launch on
// the main thread, so the lazy creation needs no locking. A second game played in the same process (a
// watched replay) exchanges its own instances in for its frames and back, so the player's are never
// the ones it reads or writes.
#pragma once

template <class T>
class SingleTon {
public:
    static T* getInstance() {
        if (instance == nullptr) instance = new T;
        return instance;
    }
    // Puts `other` in the live instance's place and hands back the one it replaces; null makes the
    // next getInstance() create a new one.
    static T* exchange(T* other) {
        T* was = instance;
        instance = other;
        return was;
    }
    // Frees an instance made for a second game once it is exchanged out.
    static void destroy(T* other) { delete other; }

    SingleTon(const SingleTon&) = delete;
    SingleTon& operator=(const SingleTon&) = delete;

protected:
    SingleTon() = default;
    ~SingleTon() = default;

private:
    static inline T* instance = nullptr;
};
