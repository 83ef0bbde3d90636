#pragma once
// The pause overlay: a dimmed screen over the race with resume and restart.
class Transform;

void BuildPauseScreen(Transform& canvas);
