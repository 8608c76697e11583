/*
 * Ties a component to the engine and the routine scheduler. SetEnabled runs the lifecycle
 * callbacks when the object is active and queues Start, the routine calls go to the scheduler with
 * this component as owner, and the destructor withdraws from both.
 */
#include "platform/scene/Component.h"

#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace platform {

Component::~Component() {
    // Finish writes to the owner's routineCount_, so routines have to be stopped while the
    // component still exists.
    RoutineScheduler::Instance().StopAll(this);
    if (registryIndex_ >= 0) Engine::Instance().Unregister(this);
}

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (gameObject_) gameObject_->Changed();
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
    if (on) {
        if (!awoken_) {
            awoken_ = true;
            Engine::Invoke(this, &Component::Awake);
        }
        // Awake may have switched the component off again, and then OnEnable must not follow.
        if (enabled_ && !onEnableCalled_) {
            // Set first, so that OnEnable can itself disable the component and get a matching
            // OnDisable.
            onEnableCalled_ = true;
            Engine::Invoke(this, &Component::OnEnable);
            Engine::Instance().QueueStart(this);
        }
    } else if (onEnableCalled_) {
        onEnableCalled_ = false;
        Engine::Invoke(this, &Component::OnDisable);
    }
}

RoutineHandle Component::StartRoutine(Routine r) {
    // Like an inactive object, a routine cannot start on an object that is not active.
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return {};
    return RoutineScheduler::Instance().Start(this, std::move(r));
}

void Component::StopRoutine(RoutineHandle h) { RoutineScheduler::Instance().Stop(h); }
void Component::StopAllRoutines() { RoutineScheduler::Instance().StopAll(this); }

}  // namespace platform
