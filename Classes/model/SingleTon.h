// The way to the game's two process-wide objects, GameData and UserData: created with `new T` on the
// first getInstance() and never destroyed while the process runs. The first call happens at launch on
// the main thread, so the lazy creation needs no locking.
#pragma once

template <class T>
class SingleTon {
public:
    static T* getInstance() {
        if (instance == nullptr) instance = new T;
        return instance;
    }

    SingleTon(const SingleTon&) = delete;
    SingleTon& operator=(const SingleTon&) = delete;

protected:
    SingleTon() = default;
    ~SingleTon() = default;

private:
    static inline T* instance = nullptr;
};
