// The steps of engine_steps.mjs in chromium.
import { engineSteps } from './engine_steps.mjs';

engineSteps('chromium');
