// The steps of engine_steps.mjs in webkit.
import { engineSteps } from './engine_steps.mjs';

engineSteps('webkit');
