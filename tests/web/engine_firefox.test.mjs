// The steps of engine_steps.mjs in Firefox ESR. Headless Firefox has no sound here: its
// AudioContext stays suspended, resume() never settles. So the page runs as in a browser
// without WebAudio: silent, on the same clock.
import { engineSteps } from './engine_steps.mjs';

engineSteps('firefox', { silent: true });
