#pragma once
// A loading button: destroys `toDestroy` (even the object carrying the button), then loads the
// named screen in place of the current one at the end of the frame.
#include <string>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class LoadScene : public engine::Component {
public:
    std::string sceneToLoad;
    engine::ObjectRef toDestroy;

    void click() {
        if (toDestroy) destroy(toDestroy);
        loadScreen(sceneToLoad);
    }
};
